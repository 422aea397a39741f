// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/RecordingFile.h"

#include <cstdint>
#include <string>

struct AVIOContext;

// The recording file under FFmpeg's buffered writer: every write goes
// through RecordingFile, so that it is checked and the file can be synced.
class MuxerFile
{
public:
    MuxerFile() = default;
    ~MuxerFile();
    MuxerFile(const MuxerFile&) = delete;
    MuxerFile& operator=(const MuxerFile&) = delete;

    // Creates strPath (a file of the same name is truncated). False when it
    // cannot be created; File() says why.
    bool Open(const std::string& strPath, int64_t llTailReserve);
    // The writer for the container; null while not open.
    AVIOContext* Io() const { return m_pIo; }
    // Writes out what is buffered, frees the writer and closes the file.
    void Close();
    RecordingFile& File() { return m_file; }
    const RecordingFile& File() const { return m_file; }

private:
    static int WriteToFile(void* pOpaque, uint8_t* pData, int nBytes);
    static int64_t SeekInFile(void* pOpaque, int64_t llOffset, int nWhence);

    RecordingFile m_file;
    AVIOContext* m_pIo = nullptr;
};
