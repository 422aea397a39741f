// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QPushButton>

// The full-screen button over the bottom right corner of the picture, as
// video players have it: it shows while the mouse is over the picture (the
// host widget) and hides when the mouse leaves, so it takes no room from the
// panels. It follows the host's size. Its picture says what a click does:
// enter full screen, or leave it.
class FullScreenButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kSize = 40;
    static constexpr int kMargin = 10;

    explicit FullScreenButton(QWidget* pHost);

    // The picture for the window's state: "leave" while full screen.
    void ShowFullScreen(bool bFullScreen);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void PlaceInCorner();
};
