// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/MuxerFile.h"

extern "C" {
#include <libavformat/avio.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
}

#include <cerrno>

namespace {

// Puts FFmpeg's buffered writer on top of a RecordingFile, which both callbacks receive as their
// opaque pointer. Open creates the file before the writer, and Close takes them down in the
// opposite order, because flushing still writes through the callback into the open file.
constexpr int kFileBufferBytes = 64 * 1024;

} // namespace

MuxerFile::~MuxerFile()
{
    Close();
}

bool MuxerFile::Open(const std::string& strPath, int64_t llTailReserve)
{
    if (!m_file.Open(strPath))
        return false;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kFileBufferBytes));
    m_pIo = buffer ? avio_alloc_context(buffer, kFileBufferBytes, 1, &m_file, nullptr, &MuxerFile::WriteToFile,
                                        &MuxerFile::SeekInFile)
                   : nullptr;
    if (!m_pIo) {
        av_free(buffer);
        m_file.Close();
        return false;
    }
    m_file.SetTailReserve(llTailReserve);
    return true;
}

void MuxerFile::Close()
{
    if (m_pIo) {
        avio_flush(m_pIo);
        // Freeing the context leaves its buffer allocated, so the buffer goes first, by the
        // context's own pointer: FFmpeg may have replaced the one Open allocated.
        av_freep(&m_pIo->buffer);
        avio_context_free(&m_pIo);
    }
    m_file.Close();
}

int MuxerFile::WriteToFile(void* pOpaque, uint8_t* pData, int nBytes)
{
    auto* pFile = static_cast<RecordingFile*>(pOpaque);
    if (pFile->Write(pData, nBytes))
        return nBytes;
    return pFile->ErrorNumber() != 0 ? AVERROR(pFile->ErrorNumber()) : AVERROR(EIO);
}

int64_t MuxerFile::SeekInFile(void* pOpaque, int64_t llOffset, int nWhence)
{
    auto* pFile = static_cast<RecordingFile*>(pOpaque);
    // Only a question about the size: the position stays put.
    if (nWhence & AVSEEK_SIZE)
        return pFile->Size();
    const int64_t pos = pFile->Seek(llOffset, nWhence & ~AVSEEK_FORCE);
    return pos >= 0 ? pos : AVERROR(-pos);
}
