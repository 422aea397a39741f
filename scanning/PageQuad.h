// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QMetaType>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>

#include <array>

// The four corners of a page in a picture, in the order top-left, top-right,
// bottom-right, bottom-left (as the page lies upright), and whether they were
// found in the picture or stand for the whole picture.
class PageQuad
{
public:
    enum Corner { kTopLeft = 0, kTopRight = 1, kBottomRight = 2, kBottomLeft = 3 };

    PageQuad() = default;
    // Corners in any order: they are put in the order above.
    PageQuad(const std::array<QPointF, 4>& corners, bool bFound);

    // The picture's own rectangle (corners at the outer pixel edges).
    static PageQuad WholePicture(const QSize& size);

    bool IsFound() const { return m_bFound; }
    bool IsEmpty() const;
    const QPointF& At(Corner eCorner) const { return m_corners[static_cast<size_t>(eCorner)]; }
    const std::array<QPointF, 4>& Corners() const { return m_corners; }
    QPolygonF Polygon() const;
    // The same outline in a picture scaled by dFactor.
    PageQuad Scaled(double dFactor) const;
    // Length of side i (from corner i to corner i + 1).
    double SideLength(int nSide) const;
    // "x,y x,y x,y x,y" rounded to whole pixels, top-left first.
    QString Text() const;

private:
    std::array<QPointF, 4> m_corners {};
    bool m_bFound = false;
};

Q_DECLARE_METATYPE(PageQuad)
