// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/SettingPanel.h"

#include "panels/AboutDlg.h"
#include "panels/ButtonLook.h"
#include "view/SettingCode.h"

#include <QPainter>
#include <QPushButton>

SettingPanel::SettingPanel(QWidget* pParent)
    : QWidget(pParent)
{
    // Creates the buttons, so it has to run before the connections below use them.
    m_ui.setupUi(this);
    ButtonLook::FadeWhenDisabled(this);
    connect(m_ui.photoButton, &QPushButton::clicked, this, &SettingPanel::OnClickPhotoButton);
    connect(m_ui.recordButton, &QPushButton::clicked, this, &SettingPanel::OnClickRecordButton);
    connect(m_ui.setButton, &QPushButton::clicked, this, &SettingPanel::OnClickSetButton);
    connect(m_ui.infoButton, &QPushButton::clicked, this, &SettingPanel::OnClickInfoButton);
}

void SettingPanel::OnRecordingChanged(bool bRecording)
{
    // Only the picture depends on bRecording; the button's text stays the same in both states.
    ButtonLook::ShowIcon(m_ui.recordButton, ButtonLook::IconPath(QStringLiteral("Record.png")), bRecording);
}

void SettingPanel::OnClickPhotoButton()
{
    emit OneControlHappend(kSettingSnapshot);
}

void SettingPanel::OnClickRecordButton()
{
    // The video view starts or stops the recording; the picture follows
    // OnRecordingChanged.
    emit OneControlHappend(kSettingRecord);
}

void SettingPanel::OnClickSetButton()
{
    // The settings dialog is not opened here; whoever is connected to OneControlHappend acts on
    // the code.
    emit OneControlHappend(kSettingDialog);
}

void SettingPanel::OnClickInfoButton()
{
    // Has no parent and lives on the stack: exec() blocks until the user closes it, and it is
    // destroyed on return.
    AboutDlg dialog(nullptr);
    dialog.exec();
}

void SettingPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Covers the whole panel on every repaint; the buttons are children and are drawn on top of
    // it.
    painter.fillRect(rect(), QColor(98, 104, 116));
}
