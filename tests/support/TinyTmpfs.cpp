// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/TinyTmpfs.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Mounts a size-limited tmpfs over a temporary folder in a mount namespace private to the calling
// thread, then lets a test fill it or switch it to read-only. The constructor goes through its
// preconditions in order and stops at the first failure, leaving the reason text and an unmounted
// object. ErrnoText reads errno, so it has to run straight after the call that failed.
QString ErrnoText(const char* pszWhat)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(pszWhat), QString::fromLocal8Bit(std::strerror(errno)));
}

// Once per thread: a private mount namespace whose mounts do not spread back.
bool PrivateMounts(QString* pReason)
{
    // Per thread, because unshare moves only the calling thread. It is set once both steps have
    // succeeded, so a failed attempt is tried again by the next object.
    thread_local bool t_bDone = false;
    if (t_bDone)
        return true;
    if (::unshare(CLONE_NEWNS) != 0) {
        *pReason = ErrnoText("unshare(CLONE_NEWNS)");
        return false;
    }
    // A new namespace inherits the sharing mode of its mounts. Where / is shared, a tmpfs mounted
    // without this step would also appear in the parent namespace.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        *pReason = ErrnoText("making / private");
        return false;
    }
    t_bDone = true;
    return true;
}

} // namespace

TinyTmpfs::TinyTmpfs(int nKiB)
    : m_nKiB(nKiB)
{
    if (::geteuid() != 0) {
        m_strReason = QStringLiteral("mounting a tmpfs needs root");
        return;
    }
    if (!m_dir.isValid()) {
        m_strReason = QStringLiteral("no temporary folder");
        return;
    }
    if (!PrivateMounts(&m_strReason))
        return;
    const QByteArray options = "size=" + QByteArray::number(nKiB) + "k,mode=0777";
    if (::mount("stagora-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_strReason = ErrnoText("mount tmpfs");
        return;
    }
    m_bMounted = true;
}

TinyTmpfs::~TinyTmpfs()
{
    // Detaching works even while a file in the mount is still open. It runs before m_dir is
    // destroyed, so the folder is no longer a mount point when QTemporaryDir removes it.
    if (m_bMounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

bool TinyTmpfs::FillLeaving(int nKiB)
{
    const QByteArray path = QFile::encodeName(m_dir.path() + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const std::vector<char> block(4096, 'x');
    struct statvfs st
    {
    };
    bool bOk = true;
    // Free space is measured again before each 4096-byte block. For nKiB = 64 the loop ends once
    // 65536 bytes or fewer are available; a failed or short write ends it too.
    while (bOk && ::fstatvfs(fd, &st) == 0
           && static_cast<long long>(st.f_bavail * st.f_frsize) > static_cast<long long>(nKiB) * 1024) {
        bOk = ::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size());
    }
    ::close(fd);
    return true;
}

bool TinyTmpfs::SetReadOnly(bool bReadOnly)
{
    // The same size is passed again, so the remount keeps the limit. Files stay in place, but
    // switching to read-only fails while one is open for writing.
    const QByteArray options = "size=" + QByteArray::number(m_nKiB) + "k,mode=0777";
    return ::mount("stagora-test", QFile::encodeName(m_dir.path()).constData(), "tmpfs",
                   MS_REMOUNT | (bReadOnly ? MS_RDONLY : 0), options.constData())
           == 0;
}
