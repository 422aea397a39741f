// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>
#include <QRect>

#include <functional>

class QPainter;

// The committed remarks: a transparent layer the size of the picture, and
// the rectangle of it that holds something, so that only that part is
// blended over each picture. GUI thread only.
class RemarkCanvas
{
public:
    // A transparent layer of this size (none for an empty size).
    void Reset(int nWidth, int nHeight);
    bool IsNull() const { return m_image.isNull(); }
    // ARGB32 premultiplied, transparent where empty. Whoever changes the
    // pixels directly (undo, redo) calls RecomputeDrawnRect afterwards.
    QImage& Image() { return m_image; }
    const QImage& Image() const { return m_image; }
    // The part that holds remarks (empty when none). It may be a little
    // larger than the drawn pixels, never smaller.
    QRect DrawnRect() const { return m_rcDrawn; }

    // Draws with fnDraw and widens the drawn rectangle by what it touched.
    void Draw(const std::function<void(QPainter&)>& fnDraw);
    // Widens the drawn rectangle by rc, which covers what the caller drew
    // into Image() itself.
    void MarkDrawn(const QRect& rc);
    // Clears the pixels in rc.
    void Erase(const QRect& rc);
    // Clears everything.
    void Clear();
    // Exact drawn rectangle from the pixels.
    void RecomputeDrawnRect();
    // Blends the drawn part over what the painter holds.
    void Compose(QPainter& painter) const;

private:
    QImage m_image;
    QRect m_rcDrawn;
};
