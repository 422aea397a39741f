// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/PlaneScaler.h"

extern "C" {
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

#include <turbojpeg.h>

#include <algorithm>

namespace {

// The planar layout of a libjpeg-turbo subsampling. The plain (not "J")
// layouts on both sides: the samples keep their full range, as nothing is
// converted between ranges.
AVPixelFormat Layout(int nSubsamp)
{
    switch (nSubsamp) {
    case TJSAMP_444:
        return AV_PIX_FMT_YUV444P;
    case TJSAMP_422:
        return AV_PIX_FMT_YUV422P;
    case TJSAMP_420:
        return AV_PIX_FMT_YUV420P;
    case TJSAMP_GRAY:
        return AV_PIX_FMT_GRAY8;
    case TJSAMP_440:
        return AV_PIX_FMT_YUV440P;
    case TJSAMP_411:
        return AV_PIX_FMT_YUV411P;
    default:
        return AV_PIX_FMT_NONE;
    }
}

// libswscale's vector code reads and writes whole blocks: rows padded to
// 64 bytes, and slack after the last.
constexpr int kAlign = 64;
constexpr int kSlack = 1024;

} // namespace

PlaneScaler::~PlaneScaler()
{
    Free();
}

void PlaneScaler::Free()
{
    sws_freeContext(m_pSws);
    m_pSws = nullptr;
    av_freep(&m_pBuffer);
    m_anKey[4] = -1;
}

bool PlaneScaler::Scale(const uint8_t* const apPlanes[3], const int anStrides[3], int nSubsamp, int nWidth, int nHeight,
                        int nTargetWidth, int nTargetHeight)
{
    const AVPixelFormat eSource = Layout(nSubsamp);
    if (eSource == AV_PIX_FMT_NONE || nTargetWidth <= 0 || nTargetHeight <= 0 || nTargetWidth > nWidth
        || nTargetHeight > nHeight)
        return false;
    const int anKey[5] = {nWidth, nHeight, nTargetWidth, nTargetHeight, nSubsamp};
    if (!m_pSws || !std::equal(anKey, anKey + 5, m_anKey)) {
        Free();
        m_pSws = sws_getContext(nWidth, nHeight, eSource, nTargetWidth, nTargetHeight, eSource, SWS_AREA, nullptr,
                                nullptr, nullptr);
        // Rows padded to whole vector blocks, planes as tall as
        // libjpeg-turbo reads them.
        size_t anOffset[4] = {0, 0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            const int nPlaneWidth = i > 0 && nSubsamp == TJSAMP_GRAY ? 0 : tjPlaneWidth(i, nTargetWidth, nSubsamp);
            const int nRows = nPlaneWidth > 0 ? tjPlaneHeight(i, nTargetHeight, nSubsamp) : 0;
            m_anStrides[i] = (nPlaneWidth + kAlign - 1) / kAlign * kAlign;
            anOffset[i + 1] = anOffset[i] + size_t(m_anStrides[i]) * size_t(std::max(nRows, 0));
        }
        m_pBuffer = m_pSws ? static_cast<uint8_t*>(av_mallocz(anOffset[3] + kSlack)) : nullptr;
        if (!m_pBuffer) {
            Free();
            return false;
        }
        for (int i = 0; i < 3; ++i)
            m_apPlanes[i] = m_pBuffer + anOffset[i];
        std::copy(anKey, anKey + 5, m_anKey);
    }
    uint8_t* apTarget[3] = {const_cast<uint8_t*>(m_apPlanes[0]), const_cast<uint8_t*>(m_apPlanes[1]),
                            const_cast<uint8_t*>(m_apPlanes[2])};
    return sws_scale(m_pSws, apPlanes, anStrides, 0, nHeight, apTarget, m_anStrides) == nTargetHeight;
}
