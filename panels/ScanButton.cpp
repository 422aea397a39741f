// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/ScanButton.h"

#include "panels/ButtonLook.h"

// Takes place 2 in the row of picture buttons and starts with the scanning-off look; ShowScanning
// switches between the two looks.
ScanButton::ScanButton(QWidget* pHost)
    : PictureButton(pHost, 2)
{
    setObjectName(QStringLiteral("scanButton"));
    setToolTip(tr("扫描文档"));
    ShowScanning(false);
}

void ScanButton::ShowScanning(bool bScanning)
{
    ButtonLook::ShowIcon(this, ButtonLook::IconPath(QStringLiteral("Scan.png")), bScanning);
}
