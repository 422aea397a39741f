// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

// What the view shows in place of the camera picture for writing on.
enum class BlankPage {
    Off,   // the camera picture
    White, // a white board
    Black, // a black board
};
