// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QObject>

// Dark text on a light ground for every tooltip of the application.
//
// A tooltip takes the style sheet of the widget it belongs to, and the
// buttons' own sheets set their text colour (white on the grey panels), which
// no rule of the application's sheet can override: a button's tooltip would
// be white on pale yellow. So the tooltip label gets its colours as a sheet
// of its own, which comes before any inherited one, when it is shown.
class ToolTipStyle : public QObject
{
    Q_OBJECT
public:
    static const char* const kSheet;

    explicit ToolTipStyle(QObject* pParent = nullptr);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
};
