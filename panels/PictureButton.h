// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QPushButton>

// A button over the bottom right corner of the picture, as video players
// have them: it shows while the mouse is over the picture (the host widget)
// and hides when the mouse leaves, so it takes no room from the panels. It
// follows the host's size. Buttons stand in a row from the corner leftwards:
// slot 0 in the corner, slot 1 beside it, and so on.
class PictureButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kSize = 40;
    static constexpr int kMargin = 10;
    static constexpr int kGap = 8;

    PictureButton(QWidget* pHost, int nSlot);

    // Where a button of slot nSlot stands in a host of size hostSize.
    static QRect PlaceIn(const QSize& hostSize, int nSlot);
    // A button not offered (in full screen, say) never shows.
    void SetOffered(bool bOffered);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void PlaceInRow();

    int m_nSlot;
    bool m_bOffered = true;
};
