// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/ToolTipStyle.h"

#include <QEvent>
#include <QWidget>

// Holds the tooltip colours and an event filter that puts them on a tooltip label when it is
// shown.
const char* const ToolTipStyle::kSheet =
    "color: rgb(0, 0, 0); background-color: rgb(255, 255, 225); border: 1px solid rgb(118, 118, 118);";

ToolTipStyle::ToolTipStyle(QObject* pParent)
    : QObject(pParent)
{
}

bool ToolTipStyle::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // QTipLabel is a private Qt class, so it is recognised by its class name at run time.
    if (pEvent->type() == QEvent::Show && pWatched->inherits("QTipLabel")) {
        auto* pTip = static_cast<QWidget*>(pWatched);
        if (pTip->styleSheet() != QLatin1String(kSheet))
            pTip->setStyleSheet(QLatin1String(kSheet));
    }
    return QObject::eventFilter(pWatched, pEvent);
}
