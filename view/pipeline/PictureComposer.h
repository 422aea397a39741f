// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "view/pipeline/PictureEffects.h"

#include <QImage>
#include <QSize>

class RemarkLayer;

// Composition: a picture (the camera's at the size it was decoded, or a
// still) with the remarks and the software effects, as every output gets it.
// The remarks are kept at the picture's full size and drawn at the size of
// the picture composed, so their lines stay sharp at any size. Keeps its
// own buffers; one instance per output that composes. GUI thread.
class PictureComposer
{
public:
    // picture composed with remarks (kept at szFull) and effects. Without
    // remarks and effects the result shares picture's buffer (no copy).
    // The result shares the composer's buffer, which the next call reuses in
    // place unless the caller still holds it.
    QImage Compose(const QImage& picture, const QSize& szFull, const RemarkLayer& remarks,
                   const PictureEffects& effects);

private:
    QImage m_imgWork; // the unturned composition of a turned picture
    QImage m_imgOut;
};
