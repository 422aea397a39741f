// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

struct AVFrame;
struct SwsContext;

// Converts decoded pictures to packed BGRA (4 bytes a pixel, rows top first,
// width * 4 bytes a row, alpha 255) in a buffer kept from one picture to the
// next. The colour converter is remade only when the picture's size or pixel
// layout changes, and the buffer only grows. Both camera decoders use it.
class BgraConverter
{
public:
    BgraConverter() = default;
    ~BgraConverter();
    BgraConverter(const BgraConverter&) = delete;
    BgraConverter& operator=(const BgraConverter&) = delete;

    // Converts one picture; on success it is in Buffer(), Width() x Height().
    bool Convert(const AVFrame* pFrame);
    // Drops the colour converter (the buffer and the last picture stay).
    void Reset();
    // Drops the converter and frees the buffer: no picture until the next Convert.
    void Free();

    uint8_t* Buffer() const { return m_pBuffer; }
    // Bytes allocated, at least Width() * Height() * 4.
    int Capacity() const { return m_nCapacity; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

private:
    SwsContext* m_pSws = nullptr;
    uint8_t* m_pBuffer = nullptr;
    int m_nCapacity = 0;
    int m_nWidth = 0; // size of the picture in the buffer
    int m_nHeight = 0;
    int m_nSwsWidth = 0; // what the converter was made for
    int m_nSwsHeight = 0;
    int m_nSwsFormat = -1;
};
