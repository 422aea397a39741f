// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "timelapse/IPictureSource.h"

class VideoView;

// The picture the view shows, as a snapshot takes it (turned, mirrored, with
// the remarks), for a time-lapse in the window. None while the view has no
// camera picture (no camera, or the camera unplugged) unless a board or a
// still picture stands in its place. GUI thread.
class ViewPictureSource : public IPictureSource
{
public:
    explicit ViewPictureSource(VideoView* pView);
    bool Grab(QImage* pPicture) override;

private:
    VideoView* m_pView;
};
