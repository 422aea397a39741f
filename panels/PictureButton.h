// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QPushButton>

// A button over the bottom right corner of the picture, as video players
// have them: it shows while the mouse is over the picture (the host widget)
// and hides when the mouse leaves, so it takes no room from the panels. The
// buttons stand in a row from the corner leftwards (place 0 in the corner)
// and follow the host's size.
class PictureButton : public QPushButton
{
    Q_OBJECT
public:
    static constexpr int kSize = 40;
    static constexpr int kMargin = 10;

    PictureButton(QWidget* pHost, int nPlace);

    // Where the button at nPlace stands in a host of szHost.
    static QPoint PlaceIn(const QSize& szHost, int nPlace);
    // A button not offered (in full screen, say) never shows.
    void SetOffered(bool bOffered);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    // The look of the row's buttons, with strExtra added (a checked state).
    static QString StyleSheet(const QString& strExtra = QString());

private:
    void Place();

    int m_nPlace;
    bool m_bOffered = true;
};
