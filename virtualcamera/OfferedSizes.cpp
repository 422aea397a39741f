// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/OfferedSizes.h"

#include <algorithm>
#include <cstdlib>

namespace {
constexpr QSize kWide[] = {{1920, 1080}, {1280, 720}, {640, 360}};
constexpr QSize kFourThree[] = {{1440, 1080}, {960, 720}, {640, 480}};

bool IsFourThree(const QSize& size)
{
    // Within half a percent of 4:3, either way up.
    const int w = std::max(size.width(), size.height());
    const int h = std::min(size.width(), size.height());
    // The ratio test in whole numbers: 1280x720 gives |3840 - 2880| * 200 = 192000, far above
    // 2880, so it is not 4:3.
    return h > 0 && std::abs(w * 3 - h * 4) * 200 <= h * 4;
}
} // namespace

QSize OfferedSizes::Own(const QSize& szCamera)
{
    if (szCamera.isEmpty())
        return QSize(1280, 720);
    QSize size = szCamera;
    if (size.width() > kMaxSide || size.height() > kMaxSide)
        size.scale(kMaxSide, kMaxSide, Qt::KeepAspectRatio);
    // Clearing the lowest bit rounds down to even; the minimum of 2 catches a very thin picture
    // whose short side became 0 or 1.
    return QSize(std::max(2, size.width() & ~1), std::max(2, size.height() & ~1));
}

std::vector<QSize> OfferedSizes::For(const QSize& szCamera)
{
    std::vector<QSize> sizes {Own(szCamera)};
    // Keeps the order of preference while dropping repeats: a 1280x720 camera yields 1280x720,
    // 1920x1080, 640x360.
    const auto fnAdd = [&sizes](const QSize& size) {
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end())
            sizes.push_back(size);
    };
    for (const QSize& size : kWide)
        fnAdd(size);
    if (IsFourThree(sizes.front()))
        for (const QSize& size : kFourThree)
            fnAdd(size);
    return sizes;
}
