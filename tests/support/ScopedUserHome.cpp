// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ScopedUserHome.h"

#include <QFile>

namespace {

// Points HOME at a temporary folder and unsets the variables listed here; Set makes each change
// and saves the old value for the destructor to restore.
const char* const kXdgVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME",    "XDG_CACHE_HOME",
                                     "XDG_CONFIG_DIRS", "XDG_PICTURES_DIR", "XDG_VIDEOS_DIR"};

} // namespace

ScopedUserHome::ScopedUserHome()
{
    Set("HOME", m_dir.path());
    for (const char* pszName : kXdgVariables)
        Set(pszName, QString());
}

ScopedUserHome::~ScopedUserHome()
{
    for (const auto& [name, previous] : m_previous) {
        // A variable that was not set before is removed again, not left as an empty string.
        if (previous.first)
            qputenv(name.constData(), previous.second);
        else
            qunsetenv(name.constData());
    }
}

void ScopedUserHome::Set(const char* pszName, const QString& strValue)
{
    const QByteArray name(pszName);
    // Only the first change of a name is saved, so a second Set of HOME does not overwrite the
    // value from outside.
    if (m_previous.find(name) == m_previous.end())
        m_previous[name] = {qEnvironmentVariableIsSet(pszName), qgetenv(pszName)};
    if (strValue.isEmpty())
        qunsetenv(pszName);
    else
        qputenv(pszName, QFile::encodeName(strValue));
}
