// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/CameraError.h"

// What an errno from a V4L2 node means for the user.
class V4l2Error
{
public:
    static CameraError FromErrno(int nError);
};
