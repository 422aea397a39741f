// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

class QImage;

// Where a time-lapse takes its pictures from: a camera of its own (the
// command line) or the picture the window shows.
class IPictureSource
{
public:
    virtual ~IPictureSource() = default;
    // The current picture, or false when there is none now (no camera, the
    // camera unplugged, no picture yet). May try to open the camera again.
    virtual bool Grab(QImage* pPicture) = 0;
};
