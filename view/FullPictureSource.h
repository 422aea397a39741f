// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/MjpegDecoder.h"

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <cstddef>
#include <cstdint>

// The full picture behind a smaller one on screen: keeps the compressed
// sample the camera decoded smaller for the view, and decodes it at full size
// only when something needs the whole picture (a snapshot, a recording).
// GUI thread only.
class FullPictureSource
{
public:
    // The picture on screen was decoded smaller from this sample, whose own
    // size is szFull; the bytes are copied.
    void Keep(const uint8_t* pData, size_t nLength, const QSize& szFull);
    // The picture on screen is the full one: nothing to keep.
    void Clear();
    bool HasSample() const { return !m_baSample.isEmpty(); }
    QSize FullSize() const { return m_szFull; }

    // The kept sample decoded in full (Format_ARGB32 over the decoder's
    // buffer: valid until the next Decode or Keep); a null image when nothing
    // is kept or the sample does not decode.
    QImage Decode();

private:
    QByteArray m_baSample;
    QSize m_szFull;
    MjpegDecoder m_decoder;
};
