// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/UvcDescriptorParser.h"

#include <cstring>

const uint8_t UvcDescriptorParser::kVendorUnitGuid[16] = {0x5D, 0xC7, 0x17, 0xA9, 0x19, 0x41, 0xDA, 0x11,
                                                          0xAE, 0x0E, 0x00, 0x0D, 0x56, 0xAC, 0x7B, 0x4C};

namespace {
constexpr uint8_t kInterfaceDescriptor = 0x04;
constexpr uint8_t kClassSpecificInterface = 0x24;
constexpr uint8_t kVideoClass = 0x0E;
constexpr uint8_t kVideoControlSubclass = 0x01;
constexpr uint8_t kExtensionUnitSubtype = 0x06;
// bLength, bDescriptorType, bDescriptorSubtype, bUnitID, guidExtensionCode[16],
// bNumControls, bNrInPins: the shortest extension unit descriptor is 24 bytes
// (no input pins, a one-byte control bitmap, iExtension).
constexpr size_t kMinExtensionUnitLength = 24;
}

int UvcDescriptorParser::FindExtensionUnit(const uint8_t* pData, size_t nLength, int nInterfaceNumber)
{
    if (!pData)
        return -1;
    bool bInVideoControl = false;
    size_t nPos = 0;
    while (nPos + 2 <= nLength) {
        const size_t nDescLength = pData[nPos];
        const uint8_t nType = pData[nPos + 1];
        if (nDescLength < 2 || nPos + nDescLength > nLength)
            break; // malformed or cut short: nothing after this can be trusted
        const uint8_t* p = pData + nPos;
        if (nType == kInterfaceDescriptor) {
            bInVideoControl = nDescLength >= 9 && p[5] == kVideoClass && p[6] == kVideoControlSubclass
                              && (nInterfaceNumber < 0 || p[2] == nInterfaceNumber);
        } else if (bInVideoControl && nType == kClassSpecificInterface && nDescLength >= 3
                   && p[2] == kExtensionUnitSubtype) {
            const int nUnit = p[3];
            if (nDescLength >= kMinExtensionUnitLength && nUnit != 0 // unit 0 is not a valid id
                && std::memcmp(p + 4, kVendorUnitGuid, sizeof kVendorUnitGuid) == 0)
                return nUnit;
        }
        nPos += nDescLength;
    }
    return -1;
}
