#include "support/ScopedSettings.h"

#include "view/SettingValues.h"

#include <QSettings>

ScopedSettings::ScopedSettings()
    : m_pSettings(SettingValues::Open(m_dir.filePath(QStringLiteral("config.ini"))))
{
}

ScopedSettings::~ScopedSettings() = default;

QString ScopedSettings::FilePath() const
{
    return m_dir.filePath(QStringLiteral("config.ini"));
}
