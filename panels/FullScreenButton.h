// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "panels/PictureButton.h"

// The full-screen button in the picture's bottom right corner, shown on
// hover. Its picture says what a click does: enter full screen, or leave it.
class FullScreenButton : public PictureButton
{
    Q_OBJECT
public:
    explicit FullScreenButton(QWidget* pHost);

    // The picture for the window's state: "leave" while full screen.
    void ShowFullScreen(bool bFullScreen);
};
