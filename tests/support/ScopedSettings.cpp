// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ScopedSettings.h"

#include "sources/Globals.h"
#include "view/SettingValues.h"

#include <QSettings>

ScopedSettings::ScopedSettings()
    : m_pSettings(SettingValues::Open(m_dir.filePath(QStringLiteral("config.ini"))))
    , m_pPrevious(g_pSettings)
{
    g_pSettings = m_pSettings.get();
}

ScopedSettings::~ScopedSettings()
{
    g_pSettings = m_pPrevious;
}

QString ScopedSettings::FilePath() const
{
    return m_dir.filePath(QStringLiteral("config.ini"));
}
