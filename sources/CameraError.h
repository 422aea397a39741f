// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

// Why a camera could not be opened or stopped delivering pictures.
enum class CameraError {
    None,         // no error
    Gone,         // the device is no longer there (unplugged)
    Busy,         // another program streams from the camera
    NoPermission, // no read/write access to the device node
    NoBandwidth,  // the USB bus cannot carry another stream at any offered size
    NoFormat,     // the camera offers no format that can be shown (MJPEG, YUYV, NV12)
    NoAnswer,     // the phone is listed but did not answer on its relayed ports
    Closing,      // a released camera still finishes a control request on the device
    Failed,       // any other failure
};
