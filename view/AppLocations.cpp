// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/AppLocations.h"

#include "sources/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// Works out folders and file paths from the program folder, the file system and Qt's standard
// locations, without creating any of them. IsPortable is the central decision: it selects the
// settings file and, together with a write test, whether snapshots and recordings stay beside the
// program by default. The file system is asked again on each call, so a config.ini that appears
// while the program runs changes later answers.
constexpr const char* kConfigFileName = "config.ini";
constexpr const char* kUserFolderName = "Stagora";

QString& ProgramFolderOverride()
{
    static QString s_strFolder;
    return s_strFolder;
}

// A folder the user may write into. access() also says no on a read-only
// file system, which the permission bits alone do not show (for root, they
// never do).
bool IsWritableFolder(const QString& strFolder)
{
    // Creating a file in a folder needs search permission as well as write permission, hence X_OK.
    return QFileInfo(strFolder).isDir() && access(QFile::encodeName(strFolder).constData(), W_OK | X_OK) == 0;
}

} // namespace

// cleanPath drops a trailing slash, so the paths built later by appending '/' do not get a double
// one.
AppLocations::AppLocations(const QString& strProgramFolder)
    : m_strProgramFolder(QDir::cleanPath(strProgramFolder))
{
}

AppLocations AppLocations::Running()
{
    const QString& strOverride = ProgramFolderOverride();
    return AppLocations(strOverride.isEmpty() ? QCoreApplication::applicationDirPath() : strOverride);
}

void AppLocations::SetProgramFolder(const QString& strFolder)
{
    ProgramFolderOverride() = strFolder;
}

QString AppLocations::DataFolder() const
{
    const QString strFolder =
        QString::fromStdString(ProgramFolder::Installed(m_strProgramFolder.toStdString(), STAGORA_DATA_DIR));
    return QFileInfo(strFolder).isDir() ? strFolder : QString();
}

bool AppLocations::IsPortable() const
{
    if (QFileInfo::exists(m_strProgramFolder + QLatin1Char('/') + QLatin1String(kConfigFileName)))
        return true;
    // Without a config.ini, an existing data folder alone rules out portable mode, even for root,
    // who could write the program folder.
    return DataFolder().isEmpty() && ProgramFolderWritable();
}

QString AppLocations::ConfigFile() const
{
    if (IsPortable())
        return m_strProgramFolder + QLatin1Char('/') + QLatin1String(kConfigFileName);
    // GenericConfigLocation contains no application name, so the Stagora folder is added here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + QLatin1String(kUserFolderName) + QLatin1Char('/') + QLatin1String(kConfigFileName);
}

bool AppLocations::SavesInProgramFolder() const
{
    // A config.ini makes even a read-only folder portable, so writability has to be tested
    // separately before saving there.
    return IsPortable() && ProgramFolderWritable();
}

QString AppLocations::SnapshotFolder(const QString& strSavePath) const
{
    return SaveFolder(strSavePath, "Screenshot", QStandardPaths::PicturesLocation);
}

QString AppLocations::RecordingFolder(const QString& strSavePath) const
{
    return SaveFolder(strSavePath, "Record", QStandardPaths::MoviesLocation);
}

QString AppLocations::SaveFolder(const QString& strSavePath, const char* pszSubfolder,
                                 QStandardPaths::StandardLocation eUserLocation) const
{
    // A chosen folder takes precedence over portable mode and is not tested for existence:
    // /tmp/out gives /tmp/out/Screenshot/ for snapshots.
    if (!strSavePath.isEmpty())
        return strSavePath + QLatin1Char('/') + QLatin1String(pszSubfolder) + QLatin1Char('/');
    if (SavesInProgramFolder())
        return m_strProgramFolder + QLatin1Char('/') + QLatin1String(pszSubfolder) + QLatin1Char('/');
    QString strBase = QStandardPaths::writableLocation(eUserLocation);
    if (strBase.isEmpty()) // no home folder at all
        strBase = QDir::homePath();
    return strBase + QLatin1Char('/') + QLatin1String(kUserFolderName) + QLatin1Char('/');
}

QStringList AppLocations::TranslationFolders() const
{
    QStringList lst {QDir::currentPath(), m_strProgramFolder};
    const QString strData = DataFolder();
    if (!strData.isEmpty())
        lst << strData + QStringLiteral("/translations");
    return lst;
}

bool AppLocations::ProgramFolderWritable() const
{
    return IsWritableFolder(m_strProgramFolder);
}
