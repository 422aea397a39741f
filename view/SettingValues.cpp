// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/SettingValues.h"

#include <QSettings>

// Opens the settings store and turns its entries into checked values. ReadSwitch and ReadNumber
// both fetch through Read with an invalid variant as default, so an absent key can be told from a
// stored one, and then parse the text strictly. Callers write to the store directly and end with
// Save.
std::unique_ptr<QSettings> SettingValues::Open(const QString& strPath)
{
    auto pSettings = std::make_unique<QSettings>(strPath, QSettings::IniFormat);
#if QT_VERSION < QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 reads and writes INI files as UTF-8 always; Qt 5 needs telling.
    pSettings->setIniCodec("UTF-8");
#endif
    return pSettings;
}

QVariant SettingValues::Read(QSettings* pSettings, const char* pszGroup, const char* pszKey, const QVariant& vDefault)
{
    if (!pSettings)
        return vDefault;
    // The pair must stay balanced: QSettings nests groups, so one left open would prefix every
    // later key.
    pSettings->beginGroup(QLatin1String(pszGroup));
    const QVariant value = pSettings->value(QLatin1String(pszKey), vDefault);
    pSettings->endGroup();
    return value;
}

bool SettingValues::ReadSwitch(QSettings* pSettings, const char* pszGroup, const char* pszKey, bool bDefault)
{
    // Blanks and case are ignored, so " TRUE " is on, while "yes" falls through to bDefault.
    const QString strValue = Read(pSettings, pszGroup, pszKey, QVariant()).toString().trimmed().toLower();
    if (strValue == QLatin1String("true") || strValue == QLatin1String("1"))
        return true;
    if (strValue == QLatin1String("false") || strValue == QLatin1String("0"))
        return false;
    return bDefault;
}

long long SettingValues::ReadNumber(QSettings* pSettings, const char* pszGroup, const char* pszKey, long long llDefault,
                                    long long llMin, long long llMax)
{
    const QVariant value = Read(pSettings, pszGroup, pszKey, QVariant());
    if (!value.isValid())
        return llDefault;
    // Through the text: a conversion straight to int would wrap 99999999999
    // round to 1215752191.
    bool bOk = false;
    const long long llValue = value.toString().trimmed().toLongLong(&bOk);
    // Both ends are allowed: with 0 to 2, "2" passes, while "3" and "1.5" give llDefault, which is
    // itself not checked.
    if (!bOk || llValue < llMin || llValue > llMax)
        return llDefault;
    return llValue;
}

bool SettingValues::Save(QSettings* pSettings)
{
    if (!pSettings)
        return false;
    // Changes may still be only in memory, so the status tells about the file only after sync.
    pSettings->sync();
    return pSettings->status() == QSettings::NoError;
}
