// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <map>

// A fresh, empty home folder for the lifetime of the object: HOME points at
// it and the XDG_* variables are unset, so that the user's configuration,
// pictures and videos folders are $HOME/.config, $HOME/Pictures and
// $HOME/Videos. The previous values come back afterwards.
class ScopedUserHome
{
public:
    ScopedUserHome();
    ~ScopedUserHome();

    QString Path() const { return m_dir.path(); }
    QString FilePath(const QString& strRelative) const { return m_dir.filePath(strRelative); }
    // Sets (or, with an empty value, unsets) an environment variable until
    // the object ends.
    void Set(const char* pszName, const QString& strValue);

private:
    QTemporaryDir m_dir;
    std::map<QByteArray, std::pair<bool, QByteArray>> m_previous; // name -> was set, value
};
