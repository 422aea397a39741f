// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QSize>

#include <vector>

// The picture sizes the virtual camera offers: the camera's own first (what
// a program that does not choose gets), then the common sizes video-call
// programs ask for (16:9, and 4:3 ones for a 4:3 camera). Any other size may
// be asked for as well; the picture is always shown whole with its shape
// kept, black bars beside or above it.
class OfferedSizes
{
public:
    // Largest side a program may ask for.
    static constexpr int kMaxSide = 8192;

    // The sizes for a camera picture of szCamera, without repeats; every
    // side even and within 2..kMaxSide. An empty szCamera offers 1280x720 first.
    static std::vector<QSize> For(const QSize& szCamera);
    // The camera's own size as offered: each side made even and at least 2,
    // a larger picture than kMaxSide made smaller with its shape kept.
    static QSize Own(const QSize& szCamera);
};
