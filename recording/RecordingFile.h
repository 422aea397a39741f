// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <string>

// The file a recording is written into: a plain file descriptor, so that
// every write is checked with its reason, the file can be forced to disk
// once a second, and room is kept ahead of the writes.
//
// Room: disk space is reserved (fallocate, the file size unchanged) a little
// ahead of what has been written, plus the tail the container still needs to
// finish the file (its index). When no more can be reserved the file reports
// IsLowOnSpace() while it still has room to finish, so a full disk stops a
// recording with a complete, playable file. Filesystems without reservation
// just report the failed write.
class RecordingFile
{
public:
    // What went wrong, for the user.
    enum class Problem {
        None,
        DiskFull,     // no space left (or over quota, or file too large)
        FolderGone,   // the folder (or the file) was removed
        NoPermission, // not allowed to write there, or a read-only filesystem
        Other,
    };
    static Problem Classify(int nErrno);

    RecordingFile() = default;
    ~RecordingFile();
    RecordingFile(const RecordingFile&) = delete;
    RecordingFile& operator=(const RecordingFile&) = delete;

    // Creates (or truncates) the file. False with ErrorNumber() set otherwise.
    bool Open(const std::string& strPath);
    bool IsOpen() const { return m_fd >= 0; }

    // Writes all bytes at the current position; false (and the first errno
    // kept) when it cannot.
    bool Write(const uint8_t* pData, int nBytes);
    // lseek; returns the new position or a negative errno.
    int64_t Seek(int64_t llOffset, int nWhence);
    int64_t Size() const { return m_llSize; }
    // Bytes the finished file still needs beyond what is written (the index).
    void SetTailReserve(int64_t llBytes) { m_llTailReserve = llBytes; }
    // Forces what was written to the disk, and checks that the file is still
    // where it was created; false (FolderGone, or the sync's error) otherwise.
    bool Sync();
    // Releases the reservation beyond the end and closes. Safe twice.
    void Close();

    // The first failure's errno (0: none) and its meaning.
    int ErrorNumber() const { return m_nErrno; }
    Problem GetProblem() const { return m_eProblem; }
    // No more space could be reserved: finish the file now.
    bool IsLowOnSpace() const { return m_bLowOnSpace; }

private:
    void Fail(int nErrno);
    void Fail(Problem eProblem, int nErrno);
    void Reserve(int64_t llEnd);

    std::string m_strPath;
    int m_fd = -1;
    uint64_t m_nDevice = 0;
    uint64_t m_nInode = 0;
    int64_t m_llPos = 0;
    int64_t m_llSize = 0;
    int64_t m_llReserved = 0; // bytes reserved from the start of the file
    int64_t m_llTailReserve = 0;
    bool m_bCanReserve = true;
    bool m_bLowOnSpace = false;
    int m_nErrno = 0;
    Problem m_eProblem = Problem::None;
};
