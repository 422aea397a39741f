// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "panels/PictureButton.h"

// The scan button over the picture, beside the full-screen button: it opens
// and closes scan mode, and its picture shows whether scan mode is on.
class ScanButton : public PictureButton
{
    Q_OBJECT
public:
    explicit ScanButton(QWidget* pHost);

    void ShowScanning(bool bScanning);
};
