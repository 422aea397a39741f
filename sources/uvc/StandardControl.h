// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <vector>

// One standard V4L2 control as the camera reports it (VIDIOC_QUERY_EXT_CTRL),
// with its value when it was read. Ranges, steps and defaults are the
// camera's own.
struct StandardControl
{
    uint32_t nId = 0;   // V4L2_CID_*
    uint32_t nType = 0; // V4L2_CTRL_TYPE_*
    int64_t llMinimum = 0;
    int64_t llMaximum = 0;
    int64_t llStep = 1;
    int64_t llDefault = 0;
    uint32_t nFlags = 0;          // V4L2_CTRL_FLAG_*
    int64_t llValue = 0;          // the value read with the query (0 for write-only controls)
    std::vector<int64_t> vecMenu; // menu controls: the indexes the camera offers
};
