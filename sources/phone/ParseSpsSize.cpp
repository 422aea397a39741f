// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/ParseSpsSize.h"

#include <climits>

namespace {

// Most-significant-first bit reader over untrusted bytes; running out of bits
// or a code longer than 32 bits turns it failed for good.
struct SpsBits
{
    const uint8_t* pData;
    int64_t nBitCount;
    int64_t nBit = 0;
    bool bOk = true;

    uint32_t Bits(int nCount)
    {
        uint32_t nValue = 0;
        for (int i = 0; i < nCount; ++i) {
            if (nBit >= nBitCount) {
                bOk = false;
                return 0;
            }
            // nBit >> 3 picks the byte and 7 - (nBit & 7) the bit within it, so bit 8 is the top
            // bit of the second byte.
            nValue = (nValue << 1) | ((pData[nBit >> 3] >> (7 - (nBit & 7))) & 1u);
            ++nBit;
        }
        return nValue;
    }

    // Unsigned Exp-Golomb code: n zeros, a one, then n more bits, worth 2^n - 1 plus those bits.
    // 00101 has n = 2 and the rest 01, so it reads as 3 + 1 = 4.
    uint32_t Ue()
    {
        if (!bOk)
            return 0;
        int nZeros = 0;
        for (;;) {
            if (nBit >= nBitCount || nZeros > 31) {
                bOk = false;
                return 0;
            }
            if (Bits(1))
                break;
            ++nZeros;
        }
        const uint64_t nValue = (uint64_t(1) << nZeros) - 1 + Bits(nZeros);
        if (nValue > UINT32_MAX) {
            bOk = false;
            return 0;
        }
        return static_cast<uint32_t>(nValue);
    }

    // Signed form of the same code: 0, 1, 2, 3, 4 stand for 0, 1, -1, 2, -2.
    int64_t Se()
    {
        const int64_t k = Ue();
        return (k & 1) ? (k + 1) / 2 : -(k / 2);
    }
};

} // namespace

bool ParseSpsSize(const uint8_t* pNal, int nLength, int* pnWidth, int* pnHeight)
{
    // The low five bits of the first byte are the NAL type, and 7 is a sequence parameter set:
    // 0x67 & 0x1F = 7.
    if (!pNal || nLength < 1 || (pNal[0] & 0x1F) != 7)
        return false;
    SpsBits bits {pNal, int64_t(nLength) * 8};
    bits.nBit = 8;

    const uint32_t nProfile = bits.Bits(8);
    bits.Bits(4); // constraint flags
    bits.Bits(4); // reserved
    bits.Bits(8); // level_idc
    bits.Ue();    // seq_parameter_set_id
    if (nProfile == 100 || nProfile == 110 || nProfile == 122 || nProfile == 144) {
        if (bits.Ue() == 3)
            bits.Bits(1);
        bits.Ue(); // bit_depth_luma_minus8
        bits.Ue(); // bit_depth_chroma_minus8
        bits.Bits(1);
        if (bits.Bits(1))
            bits.Bits(8);
    }
    bits.Ue(); // log2_max_frame_num_minus4
    const uint32_t nPocType = bits.Ue();
    if (nPocType == 0) {
        bits.Ue();
    } else if (nPocType == 1) {
        bits.Bits(1);
        bits.Se();
        bits.Se();
        const uint32_t nCycle = bits.Ue();
        // nCycle comes from the stream and can be close to 2^32; testing bOk ends the loop once
        // the bits run out.
        for (uint32_t i = 0; i < nCycle && bits.bOk; ++i)
            bits.Se();
    }
    bits.Ue(); // max_num_ref_frames
    bits.Bits(1);
    // Both fields hold the size minus one: 119 gives 120 * 16 = 1920. 64-bit arithmetic keeps the
    // + 1 and the * 16 from wrapping.
    const uint64_t nWidthMbs = uint64_t(bits.Ue()) + 1;
    const uint64_t nHeightUnits = uint64_t(bits.Ue()) + 1;
    // This one test covers every read above, because bOk never returns to true. The outputs are
    // written only after it passes.
    if (!bits.bOk || nWidthMbs * 16 > INT_MAX || nHeightUnits * 16 > INT_MAX)
        return false;
    if (pnWidth)
        *pnWidth = static_cast<int>(nWidthMbs * 16);
    if (pnHeight)
        *pnHeight = static_cast<int>(nHeightUnits * 16);
    return true;
}
