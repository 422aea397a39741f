// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/RecordingFile.h"

#include <cstdint>
#include <memory>
#include <string>

class StreamMuxer;

// A silent AVI file (H.264, the recording's encoder) made of separate
// pictures, one picture per frame at a fixed rate: the video of a
// time-lapse. Open, Add for every picture, Close. Any thread, one at a time.
class PictureSequenceWriter
{
public:
    PictureSequenceWriter();
    ~PictureSequenceWriter();
    PictureSequenceWriter(const PictureSequenceWriter&) = delete;
    PictureSequenceWriter& operator=(const PictureSequenceWriter&) = delete;

    // strPath is UTF-8; the size is made even. False when the file or the
    // encoder cannot be set up; nothing is then left on disk.
    bool Open(const std::string& strPath, int nWidth, int nHeight, int nFrameRate, int nBitRate);
    // One picture of 32-bit pixels (blue, green, red, ignored), rows packed,
    // stretched to the file's size. False when it could not be written.
    bool Add(const uint8_t* pPixels, int nWidth, int nHeight);
    // Finishes the file. False when it could not be written completely; a
    // file without a picture is removed.
    bool Close();

    int64_t Frames() const;
    RecordingFile::Problem Problem() const;
    int ErrorNumber() const;

private:
    std::string m_strPath;
    std::unique_ptr<StreamMuxer> m_pMuxer;
    RecordingFile::Problem m_eProblem = RecordingFile::Problem::None;
    int m_nErrno = 0;
    int64_t m_llFrames = 0;
};
