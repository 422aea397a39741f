// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/PictureButton.h"

#include <QEvent>

PictureButton::PictureButton(QWidget* pHost, int nSlot)
    : QPushButton(pHost)
    , m_nSlot(nSlot)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSize, kSize);
    setIconSize(QSize(28, 28));
    // Dark behind the white picture, so that it shows on a light page too.
    setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(32, 36, 44, 170); border: none;"
                                 " border-radius: 6px; }"
                                 "QPushButton:hover { background-color: rgb(67, 195, 234); }"));
    hide();
    pHost->installEventFilter(this);
    PlaceInRow();
}

QRect PictureButton::PlaceIn(const QSize& hostSize, int nSlot)
{
    return QRect(hostSize.width() - kMargin - kSize - nSlot * (kSize + kGap), hostSize.height() - kSize - kMargin,
                 kSize, kSize);
}

void PictureButton::SetOffered(bool bOffered)
{
    m_bOffered = bOffered;
    if (!bOffered)
        hide();
}

bool PictureButton::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == parent()) {
        switch (pEvent->type()) {
        case QEvent::Enter:
            PlaceInRow();
            if (m_bOffered) {
                show();
                raise();
            }
            break;
        case QEvent::Leave:
            hide();
            break;
        case QEvent::Resize:
            PlaceInRow();
            break;
        default:
            break;
        }
    }
    return QPushButton::eventFilter(pWatched, pEvent);
}

void PictureButton::PlaceInRow()
{
    setGeometry(PlaceIn(parentWidget()->size(), m_nSlot));
}
