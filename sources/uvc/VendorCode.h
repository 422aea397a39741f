// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// Vendor command codes of the document camera, written to its extension unit.
enum VendorCode : uint8_t {
    kVendorStopMotion = 48,
    kVendorZoomIn = 49,
    kVendorZoomOut = 50,
    kVendorFocusFar = 51,
    kVendorFocusNear = 52,
    kVendorAutoFocus1 = 53,
    kVendorAutoFocus2 = 54,
    kVendorNegativeOff = 55,
    kVendorNegativeOn = 56,
    kVendorDarken = 64,
    kVendorBrighten = 65,
    kVendorLampOn = 72,
    kVendorLampOff = 73,
    kVendorBlackWhite = 80,
    kVendorSpare = 81,
};
