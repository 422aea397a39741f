// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>
#include <QStringList>

// The text languages Tesseract reads a page in ("chi_sim+eng") and the
// language data they need.
class OcrLanguages
{
public:
    // Simplified Chinese and English.
    static const char* const kDefault;

    // The folder holding the language data (*.traineddata): $TESSDATA_PREFIX
    // when set, else the system's. Empty when none is there.
    static QString DataFolder();
    // The languages installed in the data folder, sorted (without "osd").
    static QStringList Installed();
    // True when strLanguages is well-formed ("name" or "name+name...",
    // letters, digits and '_') and every language's data is installed;
    // otherwise false and a message that says which data is missing where.
    static bool Check(const QString& strLanguages, QString* pstrError);
};
