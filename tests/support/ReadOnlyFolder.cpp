// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes a folder whose files can be read but not changed, in one of two ways picked by the
// effective user id. PrepareMountNamespace leaves its outcome in the two variables here, and a
// constructor running as root reads them before it mounts anything. The constructor creates the
// files while the folder is still writable and only then takes write access away; the destructor
// undoes whichever way was taken.
bool g_bOwnMountNamespace = false;
QString g_strNamespaceError = QStringLiteral("PrepareMountNamespace was not called");

// Reads errno, so call it straight after the failing call, before another one can overwrite the
// value.
QString ErrnoText(const char* pszWhat)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(pszWhat), QString::fromLocal8Bit(std::strerror(errno)));
}

bool CreateFiles(const QString& strFolder, const QStringList& lstFiles)
{
    for (const QString& strName : lstFiles) {
        QFile file(strFolder + QLatin1Char('/') + strName);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

} // namespace

void ReadOnlyFolder::PrepareMountNamespace()
{
    if (geteuid() != 0) {
        g_strNamespaceError.clear();
        return;
    }
    // Private propagation, so that nothing mounted here shows outside.
    if (unshare(CLONE_NEWNS) != 0)
        g_strNamespaceError = ErrnoText("unshare(CLONE_NEWNS)");
    else if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        g_strNamespaceError = ErrnoText("making / private");
    else {
        g_bOwnMountNamespace = true;
        g_strNamespaceError.clear();
    }
}

ReadOnlyFolder::ReadOnlyFolder(const QStringList& lstFiles)
{
    // mkdtemp replaces the X characters in place, so it needs writable bytes; afterwards path
    // holds the real name.
    QByteArray path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/stagora-ro-XXXXXX"));
    if (!mkdtemp(path.data())) {
        m_strError = ErrnoText("mkdtemp");
        return;
    }
    m_strPath = QFile::decodeName(path);

    if (geteuid() != 0) {
        if (!CreateFiles(m_strPath, lstFiles) || chmod(path.constData(), 0555) != 0) {
            m_strError = QStringLiteral("cannot prepare %1").arg(m_strPath);
            return;
        }
        m_bReady = true;
        return;
    }
    // The flag is set only after both unshare and the switch to private propagation worked;
    // without them the mount could show outside the test.
    if (!g_bOwnMountNamespace) {
        m_strError = QStringLiteral("no mount namespace for a read-only folder (%1)").arg(g_strNamespaceError);
        return;
    }
    if (mount("tmpfs", path.constData(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
        m_strError = ErrnoText("mounting a tmpfs");
        return;
    }
    // Set before the next steps, so that the destructor unmounts even if one of them fails.
    m_bMounted = true;
    if (!CreateFiles(m_strPath, lstFiles)) {
        m_strError = QStringLiteral("cannot create the files in %1").arg(m_strPath);
        return;
    }
    if (mount("tmpfs", path.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k,mode=0755") != 0) {
        m_strError = ErrnoText("remounting the tmpfs read-only");
        return;
    }
    m_bReady = true;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (m_strPath.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(m_strPath);
    if (m_bMounted) {
        // A lazy unmount also works while a file in the folder is still open; the files vanish
        // with the tmpfs.
        umount2(path.constData(), MNT_DETACH);
    } else {
        // Deleting entries needs write permission on the folder that holds them.
        chmod(path.constData(), 0755);
        QDir(m_strPath).removeRecursively();
    }
    rmdir(path.constData());
}
