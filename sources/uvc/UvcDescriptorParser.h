// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstddef>
#include <cstdint>

// Finds the vendor extension unit of a UVC camera in the raw USB descriptors
// (device descriptor followed by the configuration descriptors, as the
// "descriptors" file of a USB device in sysfs holds them).
class UvcDescriptorParser
{
public:
    // guidExtensionCode of the camera's vendor unit,
    // {A917C75D-4119-11DA-AE0E-000D56AC7B4C}, in USB (little-endian) byte order.
    static const uint8_t kVendorUnitGuid[16];

    // Unit id of the extension unit with the vendor GUID inside a VideoControl
    // interface (only interface nInterfaceNumber when it is >= 0); -1 when no
    // unit has that GUID: another vendor's unit must never get these bytes.
    // Truncated or malformed descriptors end the walk; what was found before
    // them still counts.
    static int FindExtensionUnit(const uint8_t* pData, size_t nLength, int nInterfaceNumber = -1);
};
