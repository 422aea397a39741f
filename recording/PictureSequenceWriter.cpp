// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/PictureSequenceWriter.h"

#include "recording/StreamMuxer.h"
#include "recording/VideoStreamSettings.h"

#include <cstdio>

// Feeds single pictures to a StreamMuxer that writes an H.264 AVI, and keeps the outcome after the
// muxer is gone. Open, Add and Close run in that order; the muxer lasts from a successful Open to
// Close, so Add fails outside that span. Problem and error number are copied out of the muxer's
// file before it is destroyed.
PictureSequenceWriter::PictureSequenceWriter() = default;

PictureSequenceWriter::~PictureSequenceWriter()
{
    Close();
}

bool PictureSequenceWriter::Open(const std::string& strPath, int nWidth, int nHeight, int nFrameRate, int nBitRate)
{
    m_strPath = strPath;
    m_llFrames = 0;
    m_pMuxer = std::make_unique<StreamMuxer>(strPath, "avi", "9.0");
    VideoStreamSettings video;
    // Rounds odd sizes up: 641 becomes 642, while 640 stays.
    video.nWidth = (nWidth + 1) & ~1;
    video.nHeight = (nHeight + 1) & ~1;
    video.nFrameRate = nFrameRate;
    video.nBitRate = nBitRate;
    if (m_pMuxer->IsOpen() && nWidth > 0 && nHeight > 0 && m_pMuxer->AddVideoStream(video, "libx264")
        && m_pMuxer->WriteHeader())
        return true;
    const bool bCreated = m_pMuxer->IsOpen();
    m_eProblem = m_pMuxer->File().GetProblem();
    m_nErrno = m_pMuxer->File().ErrorNumber();
    // A refused size or encoder may leave no file error behind, yet the caller needs a reason.
    if (m_eProblem == RecordingFile::Problem::None)
        m_eProblem = RecordingFile::Problem::Other;
    m_pMuxer.reset();
    if (bCreated)
        std::remove(strPath.c_str());
    return false;
}

bool PictureSequenceWriter::Add(const uint8_t* pPixels, int nWidth, int nHeight)
{
    // Stops while the reserved tail still leaves room to finish the file.
    if (!m_pMuxer || m_pMuxer->HasFailed() || m_pMuxer->File().IsLowOnSpace())
        return false;
    if (!m_pMuxer->EncodeVideo(pPixels, nWidth, nHeight))
        return false;
    ++m_llFrames;
    return true;
}

bool PictureSequenceWriter::Close()
{
    if (!m_pMuxer)
        return m_eProblem == RecordingFile::Problem::None;
    // Running low on space counts as a failure even when Finish succeeds, since Add refuses
    // pictures from then on.
    const bool bFinished = m_pMuxer->Finish() && !m_pMuxer->File().IsLowOnSpace();
    m_eProblem = m_pMuxer->File().GetProblem();
    if (m_eProblem == RecordingFile::Problem::None && m_pMuxer->File().IsLowOnSpace())
        m_eProblem = RecordingFile::Problem::DiskFull;
    if (m_eProblem == RecordingFile::Problem::None && !bFinished)
        m_eProblem = RecordingFile::Problem::Other;
    m_nErrno = m_pMuxer->File().ErrorNumber();
    m_pMuxer.reset();
    if (m_llFrames == 0)
        std::remove(m_strPath.c_str());
    return bFinished && m_llFrames > 0;
}

int64_t PictureSequenceWriter::Frames() const
{
    return m_llFrames;
}

RecordingFile::Problem PictureSequenceWriter::Problem() const
{
    return m_eProblem;
}

int PictureSequenceWriter::ErrorNumber() const
{
    return m_nErrno;
}
