// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>

// The picture a camera hands out from LockFrame, seen as a QImage.
class CameraFrame
{
public:
    // Wraps the camera's buffer without a copy (Format_ARGB32, rows packed),
    // so the image is only valid until the camera is unlocked. A null image
    // when there is no buffer, a size is not positive, or width x height
    // pixels do not fit in the nSize bytes the camera says it holds.
    static QImage Wrap(unsigned char* pBuffer, int nSize, int nWidth, int nHeight);
};
