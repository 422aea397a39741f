// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/pipeline/PictureComposer.h"

#include "annotation/RemarkLayer.h"
#include "view/DigitalZoom.h"
#include "view/ImageEffects.h"

#include <QPainter>

QImage PictureComposer::Compose(const QImage& picture, const QSize& szFull, const RemarkLayer& remarks,
                                const PictureEffects& effects)
{
    using namespace ImageEffects;
    const QRect rcCrop = DigitalZoom::CropRect(effects.rcCrop, picture.size());
    const bool bZoom = !rcCrop.isEmpty() && rcCrop != picture.rect();
    const bool bOverlay = remarks.HasOverlay();
    const bool bTurn = effects.nAngle != 0;
    if (!bZoom && !bOverlay && !bTurn && !effects.bMosaic && !effects.bMirror)
        return picture; // shared: no copy, no blend
    // The picture itself, or with the digital zoom its crop enlarged to the
    // whole size: the zoom crops the camera picture before anything is drawn
    // over it, so remarks and every output show what is on screen.
    auto putPicture = [&](QImage& target) {
        if (bZoom)
            CropInto(picture, rcCrop, target);
        else
            CopyInto(picture, target);
    };
    if (bOverlay || (bTurn && bZoom)) {
        // Remarks are drawn over a copy of the picture; with a rotation the
        // unrotated composition goes to the work buffer first.
        QImage& target = bTurn ? m_imgWork : m_imgOut;
        putPicture(target);
        if (bOverlay) {
            QPainter painter(&target);
            if (target.size() != szFull && !szFull.isEmpty()) {
                // Remarks kept at the full size, drawn at this picture's size.
                painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
                painter.scale(double(target.width()) / szFull.width(), double(target.height()) / szFull.height());
            }
            remarks.Compose(painter);
        }
        if (bTurn)
            Rotate(target, effects.nAngle, m_imgOut);
    } else if (bTurn) {
        Rotate(picture, effects.nAngle, m_imgOut);
    } else {
        putPicture(m_imgOut);
    }
    if (effects.bMosaic)
        MosaicInPlace(m_imgOut);
    if (effects.bMirror)
        MirrorInPlace(m_imgOut);
    return m_imgOut;
}
