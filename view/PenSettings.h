// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QColor>
#include <QString>

// The pen each drawing tool keeps in the settings: one group per tool
// ("Line", "Doodle", "Arrow", "Triangle", "Rectangle", "Diamond", "Round",
// "Text") holding the size index 0…3 ("Width"; "Weight" for the text tool)
// and the colour ("Color", an ARGB value).
class QSettings;

class PenSettings
{
public:
    struct Pen
    {
        int nSizeIndex = 0;
        QRgb uColor = 0;
    };

    // The tools that draw shapes with a pen: line to ellipse.
    static bool IsShapeTool(int nOperation);
    // Group of the tool behind a remark operation (line to text); empty for
    // the operations without a pen of their own.
    static QString Group(int nOperation);
    // The pen of the tool behind nOperation stored in pSettings; a value not
    // stored, or no settings store at all, comes from defaults.
    static Pen Read(QSettings* pSettings, int nOperation, const Pen& defaults);
    // Stores the pen for the tool behind nOperation; operations without a pen
    // of their own store the text pen.
    static void Write(QSettings* pSettings, int nOperation, int nSizeIndex, const QColor& crColor);
};
