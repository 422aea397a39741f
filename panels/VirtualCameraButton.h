// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "panels/PictureButton.h"

class QSettings;
class VirtualCamera;

// Switches the camera for video calls, beside the full-screen button over the
// picture (shown on hover). While the camera is on, the button shows its
// selected picture on a highlighted frame; while the camera cannot be
// switched on, it is greyed out with the reason in its tooltip. A click
// switches the camera and keeps the choice for the next start.
class VirtualCameraButton : public PictureButton
{
    Q_OBJECT
public:
    // pSettings keeps the choice (null: not kept).
    VirtualCameraButton(QWidget* pHost, VirtualCamera* pCamera, QSettings* pSettings);

private:
    void OnClick();
    void ShowState();

    VirtualCamera* m_pCamera;
    QSettings* m_pSettings;
};
