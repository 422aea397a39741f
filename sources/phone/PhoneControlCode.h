// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>

// Codes of the control packets sent to the phone (PhonePackets::BuildControl).
enum PhoneControlCode : int32_t {
    kPhoneBrighten = 2,
    kPhoneDarken = 3,
    kPhoneZoomIn = 4,
    kPhoneZoomOut = 5,
    kPhoneStopMotion = 6, // a zoom or focus button was let go
    kPhoneAutoFocus = 8,
    kPhoneFocusFar = 9,
    kPhoneFocusNear = 10,
    kPhoneMirror = 2001,
    kPhoneFreeze = 2002,
    kPhoneLampToggle = 2005, // the phone switches its lamp on or off
};
