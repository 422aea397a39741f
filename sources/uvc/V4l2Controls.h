// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/StandardControl.h"

#include <cstdint>
#include <vector>

class V4l2Io;

// The standard controls of a V4L2 node (brightness, focus, zoom, ...): the
// ones it reports with their current values, and one value read or written.
// The caller serialises the calls with the node's other requests.
class V4l2Controls
{
public:
    static std::vector<StandardControl> List(V4l2Io& io, int fd);
    static bool Read(V4l2Io& io, int fd, uint32_t nId, int32_t* pnValue);
    static bool Write(V4l2Io& io, int fd, uint32_t nId, int32_t nValue);
};
