// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ScopedSettings.h"

#include "view/SettingValues.h"

#include <QSettings>

// Opens the store inside the temporary folder; m_dir is declared before m_pSettings, so the folder
// exists first and outlives the settings object.
ScopedSettings::ScopedSettings()
    : m_pSettings(SettingValues::Open(m_dir.filePath(QStringLiteral("config.ini"))))
{
}

ScopedSettings::~ScopedSettings() = default;

QString ScopedSettings::FilePath() const
{
    return m_dir.filePath(QStringLiteral("config.ini"));
}
