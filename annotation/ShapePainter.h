// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QPoint>

class QPainter;
class QPen;

// Draws the shape of a drawing tool between the press point and the current
// point: line, arrow, triangle, rectangle, diamond, ellipse, and the
// eraser's outline. Coordinates are picture pixels.
class ShapePainter
{
public:
    // Draws tool nType from ptFrom to ptTo with pen (the eraser with
    // penEraser); other tools draw nothing.
    static void Draw(QPainter& painter, int nType, const QPoint& ptFrom, const QPoint& ptTo, const QPen& pen,
                     const QPen& penEraser);
};
