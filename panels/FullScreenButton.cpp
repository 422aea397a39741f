// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/FullScreenButton.h"

#include "panels/ButtonLook.h"

FullScreenButton::FullScreenButton(QWidget* pHost)
    : PictureButton(pHost, 0)
{
    setObjectName(QStringLiteral("fullScreenButton"));
    setToolTip(tr("全屏"));
    // Starts with the picture for a normal window, so the button has one before any change of
    // state is reported.
    ShowFullScreen(false);
}

// Only swaps the picture and stores no state, so it has to be called at each change of the
// window's state.
void FullScreenButton::ShowFullScreen(bool bFullScreen)
{
    ButtonLook::SetIcon(this, ButtonLook::IconPath(bFullScreen ? QStringLiteral("LeaveFullScreen.png")
                                                               : QStringLiteral("FullScreen.png")));
}
