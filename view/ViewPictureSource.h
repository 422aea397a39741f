// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "timelapse/IPictureSource.h"
#include "view/PictureScaler.h"

#include <QSize>

class VideoView;

// The picture as every output shows it (turned, mirrored, with the
// remarks), at the camera's full detail, for a time-lapse in the window.
// The first picture of a run fixes the size of all: a later one of another
// shape (the picture turned, another camera size) is fitted into it on
// black, never stretched. None while the view has no camera picture (no
// camera, or the camera unplugged) unless a board or a still picture stands
// in its place. GUI thread.
class ViewPictureSource : public IPictureSource
{
public:
    explicit ViewPictureSource(VideoView* pView);
    // A new run: its first picture fixes the size again.
    void Restart() { m_szRun = QSize(); }
    bool Grab(QImage* pPicture) override;

private:
    VideoView* m_pView;
    QSize m_szRun;
    PictureScaler m_scaler;
};
