#include "sources/uvc/MjpegSampleCheck.h"

bool MjpegSampleCheck::IsComplete(const uint8_t* pData, size_t nLength)
{
    if (!pData || nLength < 4 || pData[0] != 0xFF || pData[1] != 0xD8)
        return false;
    // Some cameras fill the rest of a fixed-size transfer with zeros.
    while (nLength > 2 && pData[nLength - 1] == 0x00)
        --nLength;
    return nLength >= 4 && pData[nLength - 2] == 0xFF && pData[nLength - 1] == 0xD9;
}
