// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// libFuzzer target: the SPS size reader on arbitrary bytes.
#include "sources/phone/ParseSpsSize.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize > 1 << 20)
        return 0;
    int nWidth = -1, nHeight = -1;
    if (ParseSpsSize(pData, static_cast<int>(nSize), &nWidth, &nHeight) && (nWidth < 16 || nHeight < 16))
        std::abort();
    return 0;
}
