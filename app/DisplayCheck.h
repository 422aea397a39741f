// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>
#include <QStringList>

// Whether the window can be shown at all, asked before the application
// object exists: without a display Qt's X11 platform aborts the program.
class DisplayCheck
{
public:
    // Empty when the window can try; otherwise why not ("DISPLAY is not
    // set", "nothing answers on DISPLAY=:5"). Only a local X display is
    // checked: another platform (-platform, QT_QPA_PLATFORM) or a remote
    // display is left to Qt.
    static QString Problem(const QStringList& args);
};
