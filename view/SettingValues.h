// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>
#include <QVariant>

#include <memory>

class QSettings;

// How config.ini is opened and its values read, for every reader of the
// settings: the file is UTF-8 (a hand-typed "SavePath" in Chinese reads back
// as typed and is written back unchanged), and a number outside its range,
// or too large for its type, counts as absent, so its reader's default is
// used instead of a number made up by the conversion.
class SettingValues
{
public:
    // The settings store on strPath in INI format, read and written as UTF-8.
    static std::unique_ptr<QSettings> Open(const QString& strPath);

    // The integer pszGroup/pszKey of pSettings when it lies in
    // [llMin, llMax]; nDefault when it is absent, not a whole number or out
    // of range (or there is no settings store).
    static long long ReadNumber(QSettings* pSettings, const char* pszGroup, const char* pszKey, long long llDefault,
                                long long llMin, long long llMax);
    // A switch: "true" or "1" on, "false" or "0" off, bDefault for anything
    // else (absent, hand-edited junk, no store).
    static bool ReadSwitch(QSettings* pSettings, const char* pszGroup, const char* pszKey, bool bDefault);
    // Any value of pSettings, or vDefault when absent (or no store).
    static QVariant Read(QSettings* pSettings, const char* pszGroup, const char* pszKey, const QVariant& vDefault);

    // Writes pending changes of pSettings to the file now. False when
    // config.ini or its folder cannot be written (or there is no store).
    static bool Save(QSettings* pSettings);
};
