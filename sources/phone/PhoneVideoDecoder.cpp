// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/PhoneVideoDecoder.h"

#include "sources/phone/ParseSpsSize.h"

// Payloads are dropped until one holds a sequence parameter set, whose size is checked before the
// decoder gets any bytes. That payload is then decoded too, since later frames depend on it, but
// it never reports a picture. From then on each payload goes straight to the decoder, and a
// refusal there is passed on to the caller.
PhoneVideoDecoder::Result PhoneVideoDecoder::Feed(const uint8_t* pData, uint32_t nLength)
{
    if (!pData || nLength > 0x7FFFFFFFu)
        return Result::Nothing;
    const int nSize = static_cast<int>(nLength);
    if (!m_bSpsSeen) {
        // The payload starts with a 4-byte start code; decoding starts at the
        // first sequence parameter set.
        int nWidth = 0, nHeight = 0;
        if (nSize <= 4 || !ParseSpsSize(pData + 4, nSize - 4, &nWidth, &nHeight))
            return Result::Nothing;
        if (!H264Decoder::IsPictureSizeAllowed(nWidth, nHeight))
            return Result::Refused;
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_bSpsSeen = true;
        return m_decoder.Decode(pData, nSize, &m_nWidth, &m_nHeight) == H264Decoder::kRefused ? Result::Refused
                                                                                              : Result::Nothing;
    }
    const int nPictures = m_decoder.Decode(pData, nSize, &m_nWidth, &m_nHeight);
    if (nPictures == H264Decoder::kRefused)
        return Result::Refused;
    if (nPictures < 1 || m_decoder.GetBgraSize() <= 0 || !m_decoder.GetBgraBuffer())
        return Result::Nothing;
    return Result::Picture;
}

void PhoneVideoDecoder::Reset()
{
    // Clearing the flag sends the next stream through the size check again. Width, height and the
    // last picture keep their values.
    m_decoder.Reset();
    m_bSpsSeen = false;
}
