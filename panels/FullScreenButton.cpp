// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/FullScreenButton.h"

#include "panels/ButtonLook.h"

#include <QEvent>

FullScreenButton::FullScreenButton(QWidget* pHost)
    : QPushButton(pHost)
{
    setObjectName(QStringLiteral("fullScreenButton"));
    setToolTip(tr("全屏"));
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kSize, kSize);
    setIconSize(QSize(28, 28));
    // Dark behind the white picture, so that it shows on a light page too.
    setStyleSheet(QStringLiteral("QPushButton { background-color: rgba(32, 36, 44, 170); border: none;"
                                 " border-radius: 6px; }"
                                 "QPushButton:hover { background-color: rgb(67, 195, 234); }"));
    ShowFullScreen(false);
    hide();
    pHost->installEventFilter(this);
    PlaceInCorner();
}

void FullScreenButton::ShowFullScreen(bool bFullScreen)
{
    ButtonLook::SetIcon(this, ButtonLook::IconPath(bFullScreen ? QStringLiteral("LeaveFullScreen.png")
                                                               : QStringLiteral("FullScreen.png")));
}

bool FullScreenButton::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == parent()) {
        switch (pEvent->type()) {
        case QEvent::Enter:
            PlaceInCorner();
            show();
            raise();
            break;
        case QEvent::Leave:
            hide();
            break;
        case QEvent::Resize:
            PlaceInCorner();
            break;
        default:
            break;
        }
    }
    return QPushButton::eventFilter(pWatched, pEvent);
}

void FullScreenButton::PlaceInCorner()
{
    const QWidget* pHost = parentWidget();
    move(pHost->width() - kSize - kMargin, pHost->height() - kSize - kMargin);
}
