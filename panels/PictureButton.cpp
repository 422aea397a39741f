// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/PictureButton.h"

#include <QEvent>

// Keeps a button at its place in the host by watching the host's events: entering shows and raises
// it, leaving hides it, resizing moves it. SetOffered decides whether entering may show it, and
// Place turns the host's size into a position through PlaceIn.
PictureButton::PictureButton(QWidget* pHost, int nPlace)
    : QPushButton(pHost)
    , m_nPlace(nPlace)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSize, kSize);
    setIconSize(QSize(28, 28));
    setStyleSheet(StyleSheet());
    hide();
    pHost->installEventFilter(this);
    Place();
}

QPoint PictureButton::PlaceIn(const QSize& szHost, int nPlace)
{
    // Each place is kSize + kMargin = 50 wide: in a 640 by 480 host, place 0 gives (590, 430) and
    // place 1 gives (540, 430).
    return QPoint(szHost.width() - (nPlace + 1) * (kSize + kMargin), szHost.height() - kSize - kMargin);
}

QString PictureButton::StyleSheet(const QString& strExtra)
{
    // Dark behind the white picture, so that it shows on a light page too.
    return QStringLiteral("QPushButton { background-color: rgba(32, 36, 44, 170); border: none;"
                          " border-radius: 6px; }"
                          "QPushButton:hover { background-color: rgb(67, 195, 234); }")
           + strExtra;
}

bool PictureButton::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == parent()) {
        switch (pEvent->type()) {
        case QEvent::Enter:
            Place();
            if (m_bOffered) {
                show();
                raise();
            }
            break;
        case QEvent::Leave:
            hide();
            break;
        case QEvent::Resize:
            Place();
            break;
        default:
            break;
        }
    }
    return QPushButton::eventFilter(pWatched, pEvent);
}

void PictureButton::SetOffered(bool bOffered)
{
    m_bOffered = bOffered;
    // Offering the button again does not show it; that waits for the next Enter event.
    if (!bOffered)
        hide();
}

void PictureButton::Place()
{
    move(PlaceIn(parentWidget()->size(), m_nPlace));
}
