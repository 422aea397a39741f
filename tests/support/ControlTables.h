// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/StandardControl.h"

#include <QString>

#include <cstdint>
#include <vector>

// Standard V4L2 controls as cameras report them, for the scripted V4L2 device.
namespace ControlTables {

StandardControl Integer(uint32_t nId, int64_t llMin, int64_t llMax, int64_t llStep, int64_t llValue,
                        uint32_t nFlags = 0);
StandardControl Boolean(uint32_t nId, bool bValue);
StandardControl Button(uint32_t nId);
StandardControl Menu(uint32_t nId, int64_t llMax, std::vector<int64_t> vecItems, int64_t llValue, uint32_t nFlags = 0);

// The controls of a kind of camera: "zoom absolute" (brightness -64..64,
// zoom 100..500 at 300), "zoom continuous" (autofocus on, focus position,
// zoom position 0..10 and a write-only continuous zoom -7..7), "focus
// relative" (autofocus on, relative focus -1..1, one-shot autofocus),
// "one-shot focus" (focus 0..250 in fives, one-shot autofocus), "no zoom"
// (brightness 0..255 in sixteens at 128, colour effects none, b&w and
// negative), "locked" (everything read-only, inactive or disabled), "black
// and white only" and "sepia only" (colour effects with b&w only, with
// neither negative nor b&w); anything else: none.
std::vector<StandardControl> Camera(const QString& strKind);

} // namespace ControlTables
