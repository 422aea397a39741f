// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/PageQuad.h"

#include <QLineF>
#include <QStringList>

#include <algorithm>
#include <cmath>

PageQuad::PageQuad(const std::array<QPointF, 4>& corners, bool bFound)
    : m_bFound(bFound)
{
    // Order by angle around the centre (clockwise on screen, y pointing
    // down), then start at the corner nearest the top-left: the one with the
    // smallest x + y among the two upper corners.
    QPointF centre;
    for (const QPointF& pt : corners)
        centre += pt / 4.0;
    std::array<QPointF, 4> sorted = corners;
    std::sort(sorted.begin(), sorted.end(), [&](const QPointF& a, const QPointF& b) {
        return std::atan2(a.y() - centre.y(), a.x() - centre.x()) < std::atan2(b.y() - centre.y(), b.x() - centre.x());
    });
    // atan2 order from -pi runs top-left (or top), top-right, bottom-right,
    // bottom-left for a page turned less than 45 degrees; pick the start as the
    // corner whose outgoing side points most to the right.
    int nStart = 0;
    double dBest = -2.0;
    for (int i = 0; i < 4; ++i) {
        const QPointF d = sorted[static_cast<size_t>((i + 1) % 4)] - sorted[static_cast<size_t>(i)];
        const double dLen = std::hypot(d.x(), d.y());
        const double dRightward = dLen > 0 ? d.x() / dLen : -1.0;
        if (dRightward > dBest) {
            dBest = dRightward;
            nStart = i;
        }
    }
    for (int i = 0; i < 4; ++i)
        m_corners[static_cast<size_t>(i)] = sorted[static_cast<size_t>((nStart + i) % 4)];
}

PageQuad PageQuad::WholePicture(const QSize& size)
{
    const double w = size.width(), h = size.height();
    return PageQuad({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)}, false);
}

bool PageQuad::IsEmpty() const
{
    return Polygon().boundingRect().isEmpty();
}

QPolygonF PageQuad::Polygon() const
{
    return QPolygonF({m_corners[0], m_corners[1], m_corners[2], m_corners[3]});
}

PageQuad PageQuad::Scaled(double dFactor) const
{
    PageQuad quad = *this;
    for (QPointF& pt : quad.m_corners)
        pt *= dFactor;
    return quad;
}

double PageQuad::SideLength(int nSide) const
{
    return QLineF(m_corners[static_cast<size_t>(nSide % 4)], m_corners[static_cast<size_t>((nSide + 1) % 4)]).length();
}

QString PageQuad::Text() const
{
    QStringList parts;
    for (const QPointF& pt : m_corners)
        parts << QStringLiteral("%1,%2").arg(qRound(pt.x())).arg(qRound(pt.y()));
    return parts.join(QLatin1Char(' '));
}
