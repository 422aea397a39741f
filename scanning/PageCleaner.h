// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "scanning/PageLook.h"

#include <QImage>

// The "document" look for print: the paper's own shading (uneven lamp light,
// the shadow of the camera arm) is divided out so that the paper comes out
// evenly white, and the print is darkened towards black.
class PageCleaner
{
public:
    // The page in the given look; Photo returns it unchanged.
    static QImage Apply(const QImage& page, PageLook eLook);
};
