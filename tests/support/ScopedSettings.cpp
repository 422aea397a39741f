#include "support/ScopedSettings.h"

#include "sources/Globals.h"

#include <QSettings>

ScopedSettings::ScopedSettings()
    : m_pSettings(std::make_unique<QSettings>(m_dir.filePath(QStringLiteral("config.ini")), QSettings::IniFormat))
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
