// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVector>

// The keyboard shortcuts of the window: which keys run which button. Each
// command names the object name of the button it presses, so a key always
// does exactly what a click on that button does (the button's own checks,
// such as a greyed-out button, included). The main window binds the keys;
// the About dialog and the buttons' tooltips list them.
namespace KeyboardShortcuts {

struct Entry
{
    const char* pszButton;    // object name of the button pressed (null: see PictureKeys)
    QList<QKeySequence> keys; // the first is the one shown in tooltips
    const char* pszAction;    // what it does (translated in context "KeyboardShortcuts")
};

// Leaving full screen: Esc (only while presenting) besides the full-screen key.
QKeySequence LeaveFullScreenKey();

const QVector<Entry>& Table();
// Keys the picture answers itself, without a button (panning the digitally
// zoomed picture, back to 1×): listed, and bound by the main window while
// the picture is zoomed.
const QVector<Entry>& PictureKeys();
// The keys of one entry as shown to the user, e.g. "Space, P".
QString KeysText(const Entry& entry);
// The translated action of one entry.
QString ActionText(const Entry& entry);
// One line per entry of Table() and PictureKeys(), "keys<tab>action", for
// the About dialog.
QString Listing();
// The tooltip of a button with its keys added, e.g. "旋转 (O)".
QString TooltipWithKeys(const QString& strTooltip, const Entry& entry);
// The first key of a sequence as one number: the key code or-ed with its
// modifiers (Qt::Key_Z | Qt::ControlModifier).
int FirstKey(const QKeySequence& key);

} // namespace KeyboardShortcuts
