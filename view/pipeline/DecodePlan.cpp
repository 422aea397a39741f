// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/pipeline/DecodePlan.h"

#include "view/CaptureRules.h"

#include <algorithm>
#include <cmath>

QSize DecodePlan::Needed(const QSize& szCamera, int nAngle, double dZoom, const std::vector<QSize>& vecBoxes)
{
    if (vecBoxes.empty())
        return QSize();
    const bool bTurned = nAngle % 180 != 0;
    const QSize szShown = bTurned ? szCamera.transposed() : szCamera;
    const double dScale = std::max(dZoom, 1.0);
    QSize szNeeded(0, 0);
    for (const QSize& szBox : vecBoxes) {
        if (szBox.isEmpty())
            return QSize();
        // The picture fitted into the box with its shape kept; the box itself
        // when it has the picture's shape already, to the pixel (the view's
        // display, laid out by the picture), or while the camera's size is
        // not known yet.
        QSize szFit = szShown.isEmpty() ? szBox : CaptureRules::FitInBox(szShown, szBox, false);
        if (std::abs(szFit.width() - szBox.width()) <= 1 && std::abs(szFit.height() - szBox.height()) <= 1)
            szFit = szBox;
        if (bTurned)
            szFit.transpose();
        // Zoomed, a part of the picture fills the output.
        const QSize szPart(int(std::ceil(szFit.width() * dScale)), int(std::ceil(szFit.height() * dScale)));
        szNeeded = szNeeded.expandedTo(szPart);
    }
    if (!szCamera.isEmpty() && (szNeeded.width() >= szCamera.width() || szNeeded.height() >= szCamera.height()))
        return QSize();
    return szNeeded;
}
