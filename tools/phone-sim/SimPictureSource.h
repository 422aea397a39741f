// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <string>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

// Pictures for the simulated phone camera, in YUV 4:2:0: either a moving test
// picture (colour bars, a sweeping bright block and a frame counter in
// binary) or the frames of a video file, played in a loop.
class SimPictureSource
{
public:
    SimPictureSource() = default;
    ~SimPictureSource();
    SimPictureSource(const SimPictureSource&) = delete;
    SimPictureSource& operator=(const SimPictureSource&) = delete;

    bool OpenPattern(int nWidth, int nHeight);
    bool OpenFile(const std::string& strPath, std::string* pstrError);

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    // The next picture (owned by the source, valid until the next call), or
    // null when none can be made.
    AVFrame* Next();

private:
    void DrawPattern();
    bool ReadFileFrame();

    int m_nWidth = 0;
    int m_nHeight = 0;
    long m_nIndex = 0;
    AVFrame* m_pPicture = nullptr;
    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pDecoder = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pDecoded = nullptr;
    SwsContext* m_pScaler = nullptr;
    int m_nStream = -1;
};
