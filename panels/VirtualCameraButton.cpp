// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/VirtualCameraButton.h"

#include "panels/ButtonLook.h"
#include "view/VirtualCameraChoice.h"
#include "virtualcamera/VirtualCamera.h"
#include "virtualcamera/VirtualCameraText.h"

VirtualCameraButton::VirtualCameraButton(QWidget* pHost, VirtualCamera* pCamera, QSettings* pSettings)
    : PictureButton(pHost, 1)
    , m_pCamera(pCamera)
    , m_pSettings(pSettings)
{
    setObjectName(QStringLiteral("virtualCameraButton"));
    setCheckable(true);
    setStyleSheet(StyleSheet(QStringLiteral("QPushButton:checked { border: 2px solid rgb(255, 204, 0); }"
                                            "QPushButton:disabled { background-color: rgba(32, 36, 44, 110); }")));
    connect(this, &QPushButton::clicked, this, &VirtualCameraButton::OnClick);
    // Changes made elsewhere reach the button this way, so it follows the camera and not just its
    // own clicks.
    connect(pCamera, &VirtualCamera::StateChanged, this, &VirtualCameraButton::ShowState);
    ShowState();
}

void VirtualCameraButton::OnClick()
{
    // Asks the camera and not isChecked(): Qt has already flipped the checked state of a checkable
    // button when clicked arrives.
    VirtualCameraChoice::Switch(*m_pCamera, !m_pCamera->IsOn(), m_pSettings);
    // Puts the checked state back if the camera did not switch.
    ShowState();
}

void VirtualCameraButton::ShowState()
{
    const bool bOn = m_pCamera->IsOn();
    // setChecked does not emit clicked, so this cannot lead back into OnClick.
    setChecked(bOn);
    ButtonLook::ShowIcon(this, ButtonLook::IconPath(QStringLiteral("VirtualCamera.png")), bOn);
    // A camera that is on can be switched off even when CanSwitchOn() is false.
    setEnabled(bOn || m_pCamera->CanSwitchOn());
    setToolTip(VirtualCameraText::Tooltip(*m_pCamera));
}
