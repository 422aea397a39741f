// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/DigitalZoom.h"

#include <algorithm>
#include <cmath>

// Keeps a zoom factor and a crop centre, and turns them into a crop as a share of the picture or
// in pixels. SetZoom and SetCentre both finish with KeepInside, and Advance and PanBy go through
// them, so the crop stays within the picture.
void DigitalZoom::SetZoom(double dZoom)
{
    if (!std::isfinite(dZoom))
        return;
    m_dZoom = std::clamp(dZoom, kMinZoom, kMaxZoom);
    KeepInside();
}

void DigitalZoom::Advance(int nDirection, int nMs)
{
    if (nDirection == 0 || nMs <= 0)
        return;
    // Exponential growth makes the result independent of how the time is sliced: ten steps of 100
    // ms double the zoom just as one of 1000 ms does, until a limit is reached.
    const double dFactor = std::pow(2.0, double(nMs) / kDoublingMs);
    SetZoom(nDirection > 0 ? m_dZoom * dFactor : m_dZoom / dFactor);
}

void DigitalZoom::Reset()
{
    m_dZoom = kMinZoom;
    m_ptCentre = QPointF(0.5, 0.5);
}

void DigitalZoom::SetCentre(const QPointF& ptCentre)
{
    // NaN would pass through the clamp in KeepInside and stay in the centre.
    if (!std::isfinite(ptCentre.x()) || !std::isfinite(ptCentre.y()))
        return;
    m_ptCentre = ptCentre;
    KeepInside();
}

void DigitalZoom::PanBy(const QPointF& ptShown, const QSize& szPicture)
{
    if (szPicture.isEmpty())
        return;
    // The shown picture is the crop enlarged by the zoom: a distance on it is
    // that much smaller on the camera picture.
    SetCentre(m_ptCentre + QPointF(ptShown.x() / szPicture.width(), ptShown.y() / szPicture.height()) / m_dZoom);
}

void DigitalZoom::KeepInside()
{
    // At 2x the centre may lie from 0.25 to 0.75; at 1x only 0.5 remains.
    const double dHalf = 0.5 / m_dZoom;
    m_ptCentre.setX(std::clamp(m_ptCentre.x(), dHalf, 1.0 - dHalf));
    m_ptCentre.setY(std::clamp(m_ptCentre.y(), dHalf, 1.0 - dHalf));
}

QRectF DigitalZoom::CropFraction() const
{
    const double dSide = 1.0 / m_dZoom;
    return QRectF(m_ptCentre.x() - dSide / 2, m_ptCentre.y() - dSide / 2, dSide, dSide);
}

QRect DigitalZoom::CropRect(const QRectF& rcFraction, const QSize& szPicture)
{
    const int W = szPicture.width();
    const int H = szPicture.height();
    if (W <= 0 || H <= 0)
        return QRect();
    // The size is settled first because the position limits depend on it.
    const int w = std::clamp(int(std::lround(rcFraction.width() * W)), 1, W);
    const int h = std::clamp(int(std::lround(rcFraction.height() * H)), 1, H);
    const int x = std::clamp(int(std::lround(rcFraction.x() * W)), 0, W - w);
    const int y = std::clamp(int(std::lround(rcFraction.y() * H)), 0, H - h);
    return QRect(x, y, w, h);
}
