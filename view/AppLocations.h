// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QStandardPaths>
#include <QString>
#include <QStringList>

// Where the program finds its own files and where it keeps the user's.
//
// A program run from its build folder or from a portable copy keeps
// everything in its own folder, as it always did: config.ini, and the
// "Screenshot" and "Record" folders when no save folder is chosen. An
// installed program (one with the data folder <prefix>/share/stagora beside
// its <prefix>/bin) or one whose folder cannot be written keeps its settings
// in the user's configuration folder and saves into the user's pictures and
// videos folders. A config.ini next to the program always wins, so that a
// copy carried around with its settings stays portable.
class AppLocations
{
public:
    // For a program whose executable lies in strProgramFolder.
    explicit AppLocations(const QString& strProgramFolder);

    // For the running program: the folder of its executable, unless a test
    // stands in another one with SetProgramFolder.
    static AppLocations Running();
    // Makes Running() answer for strFolder; empty restores the executable's
    // folder. For tests that play an installed or read-only program.
    static void SetProgramFolder(const QString& strFolder);

    QString ProgramFolder() const { return m_strProgramFolder; }
    // <prefix>/share/stagora of an installed program, else empty.
    QString DataFolder() const;
    // The program's own folder holds the settings: a config.ini lies there,
    // or the program is not installed and may write its folder.
    bool IsPortable() const;

    // The settings file: config.ini next to a portable program, else
    // $XDG_CONFIG_HOME/Stagora/config.ini (created by the first write).
    QString ConfigFile() const;
    // The folder (ending in '/') that snapshots and recordings go to for the
    // "SavePath" value strSavePath: <SavePath>/Screenshot/ and
    // <SavePath>/Record/ when one is set; with none, the same under a
    // portable program's writable folder, else the user's pictures and
    // videos folders with a "Stagora" folder in each.
    QString SnapshotFolder(const QString& strSavePath) const;
    QString RecordingFolder(const QString& strSavePath) const;
    // Without a "SavePath", snapshots and recordings go into the program's
    // folder (the build folder, a portable copy) rather than the user's.
    bool SavesInProgramFolder() const;

    // Folders searched for the translation, in this order: the current
    // working folder, the program's folder, the installed translations.
    QStringList TranslationFolders() const;

private:
    bool ProgramFolderWritable() const;
    // <SavePath>/<subfolder>/, <program folder>/<subfolder>/ or the user's
    // folder of that kind with a "Stagora" folder in it.
    QString SaveFolder(const QString& strSavePath, const char* pszSubfolder,
                       QStandardPaths::StandardLocation eUserLocation) const;

    QString m_strProgramFolder;
};
