// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/RecordingFile.h"

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reserved ahead of the writes, in steps of at least this much.
constexpr int64_t kReserveStep = 1 << 20;
// Kept free beyond the tail: one buffer of the container's writer.
constexpr int64_t kSlack = 256 * 1024;

} // namespace

RecordingFile::Problem RecordingFile::Classify(int nErrno)
{
    switch (nErrno) {
    case 0:
        return Problem::None;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Problem::DiskFull;
    case ENOENT:
    case ENOTDIR:
    case ESTALE:
        return Problem::FolderGone;
    case EACCES:
    case EPERM:
    case EROFS:
        return Problem::NoPermission;
    default:
        return Problem::Other;
    }
}

RecordingFile::~RecordingFile()
{
    Close();
}

bool RecordingFile::Open(const std::string& strPath)
{
    Close();
    m_strPath = strPath;
    m_fd = ::open(strPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        Fail(errno);
        return false;
    }
    struct stat st
    {
    };
    // Remembers which file this is, so that Sync can tell it from another one later found under
    // the same path.
    if (::fstat(m_fd, &st) == 0) {
        m_nDevice = st.st_dev;
        m_nInode = st.st_ino;
    }
    return true;
}

void RecordingFile::Fail(int nErrno)
{
    Fail(Classify(nErrno), nErrno);
}

void RecordingFile::Fail(Problem eProblem, int nErrno)
{
    if (m_eProblem != Problem::None)
        return; // the first failure is the one to report
    m_eProblem = eProblem;
    m_nErrno = nErrno;
}

// Extends the reservation to llEnd, counted from the start of the file. Once reserving proves
// unsupported or space runs out, it does nothing more and writes go on without it.
void RecordingFile::Reserve(int64_t llEnd)
{
    if (!m_bCanReserve || m_bLowOnSpace || llEnd <= m_llReserved)
        return;
    // A first write of 65536 bytes with no tail asks for 327680 with the slack, and gets the full
    // step of 1048576; the next reservation comes only when an end passes that.
    int64_t llLength = std::max(llEnd - m_llReserved, kReserveStep);
    if (::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, m_llReserved, llLength) != 0) {
        if (errno == ENOSPC || errno == EDQUOT) {
            // Not a whole step: at least what this write needs.
            llLength = llEnd - m_llReserved;
            if (::fallocate(m_fd, FALLOC_FL_KEEP_SIZE, m_llReserved, llLength) != 0) {
                // Writes are not refused from here on: the tail and slack reserved earlier are
                // what the owner finishes the file with.
                m_bLowOnSpace = true;
                return;
            }
        } else {
            m_bCanReserve = false; // not supported here: write errors tell
            return;
        }
    }
    m_llReserved += llLength;
}

bool RecordingFile::Write(const uint8_t* pData, int nBytes)
{
    // After a failure nothing more is written, so no later data lands behind a partly written
    // block.
    if (m_fd < 0 || m_eProblem != Problem::None)
        return false;
    Reserve(m_llPos + nBytes + m_llTailReserve + kSlack);
    while (nBytes > 0) {
        const ssize_t n = ::write(m_fd, pData, static_cast<size_t>(nBytes));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail(errno);
            return false;
        }
        pData += n;
        nBytes -= static_cast<int>(n);
        m_llPos += n;
        // A write after seeking back replaces earlier bytes, so the size grows only when the
        // position passes the old end.
        m_llSize = std::max(m_llSize, m_llPos);
    }
    return true;
}

int64_t RecordingFile::Seek(int64_t llOffset, int nWhence)
{
    if (m_fd < 0)
        return -EBADF;
    const off_t pos = ::lseek(m_fd, llOffset, nWhence);
    if (pos < 0)
        return -errno;
    m_llPos = pos;
    return pos;
}

bool RecordingFile::Sync()
{
    if (m_fd < 0)
        return false;
    // EINVAL means this kind of file cannot be synced at all, which is no write error.
    if (::fdatasync(m_fd) != 0 && errno != EINVAL)
        Fail(errno);
    struct stat st
    {
    };
    // A removed file still accepts writes through its descriptor, so the path is looked up again:
    // it must lead to the same device and inode.
    if (::stat(m_strPath.c_str(), &st) != 0 || st.st_dev != m_nDevice || st.st_ino != m_nInode)
        Fail(Problem::FolderGone, ENOENT);
    return m_eProblem == Problem::None;
}

void RecordingFile::Close()
{
    if (m_fd < 0)
        return;
    if (m_llReserved > m_llSize) // give back what was reserved and not used
        ::fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, m_llSize, m_llReserved - m_llSize);
    // On Linux the descriptor is released even when close is interrupted, so it is not retried.
    if (::close(m_fd) != 0 && errno != EINTR)
        Fail(errno);
    m_fd = -1;
}
