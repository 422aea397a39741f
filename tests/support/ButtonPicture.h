// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>

class QAbstractButton;

// Checks which picture a panel button shows, by comparing the pixels of its
// icon (normal mode, at the picture's own size) with a picture in the resources.
// Both sides are compared premultiplied, the form a pixmap keeps its pixels in.
class ButtonPicture
{
public:
    // Full resource path of an icon file name, e.g. "Lamp.png".
    static QString Path(const QString& strFile);
    // True when the resource exists, is not empty and the button shows exactly it.
    static bool Shows(const QAbstractButton* pButton, const QString& strFile);
    // The selected twin's file name: "Lamp.png" -> "LampSel.png".
    static QString Sel(const QString& strFile);
};
