// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

struct SwsContext;

// Shrinks the luma and chroma planes of a decoded JPEG (libjpeg-turbo's
// planar layout, any of its chroma subsamplings) by area averaging
// (libswscale's area filter), straight to a smaller size with the same
// subsampling, in libjpeg-turbo's layout for that size (tjPlaneWidth,
// tjPlaneHeight), ready for its colour conversion. The planes are shrunk
// before any colour conversion and chroma upsampling: a byte a sample, half
// of them or fewer chroma, instead of the four bytes of a BGRA pixel. The
// context and the planes are kept while the sizes stay the same.
class PlaneScaler
{
public:
    PlaneScaler() = default;
    ~PlaneScaler();
    PlaneScaler(const PlaneScaler&) = delete;
    PlaneScaler& operator=(const PlaneScaler&) = delete;

    // Shrinks the nWidth x nHeight picture in apPlanes (rows anStrides bytes
    // apart; one plane when nSubsamp is TJSAMP_GRAY, otherwise Y, Cb, Cr
    // subsampled as nSubsamp says) to nTargetWidth x nTargetHeight; false
    // for an unknown subsampling or a target larger than the picture.
    bool Scale(const uint8_t* const apPlanes[3], const int anStrides[3], int nSubsamp, int nWidth, int nHeight,
               int nTargetWidth, int nTargetHeight);
    // The shrunk planes (Y, Cb, Cr, or Y alone for grey), rows Strides()
    // bytes apart, valid until the next Scale.
    const uint8_t* const* Planes() const { return m_apPlanes; }
    const int* Strides() const { return m_anStrides; }

private:
    void Free();

    SwsContext* m_pSws = nullptr;
    int m_anKey[5] = {0, 0, 0, 0, -1}; // width, height, target width and height, subsampling
    uint8_t* m_pBuffer = nullptr;      // the three target planes, one after the other
    const uint8_t* m_apPlanes[3] = {nullptr, nullptr, nullptr};
    int m_anStrides[3] = {0, 0, 0};
};
