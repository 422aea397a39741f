// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/V4l2Error.h"

#include <cerrno>

// Groups errno values into the few camera errors callers tell apart, with Failed for any value not
// listed, including 0.
CameraError V4l2Error::FromErrno(int nError)
{
    switch (nError) {
    case EBUSY:
        return CameraError::Busy;
    case EACCES:
    case EPERM:
        return CameraError::NoPermission;
    case ENOSPC:
        return CameraError::NoBandwidth;
    case ENODEV:
    case ENOENT:
    case ENXIO:
        return CameraError::Gone;
    default:
        return CameraError::Failed;
    }
}
