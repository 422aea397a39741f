// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "view/split/SplitLayout.h"

#include <QImage>
#include <QVector>

// Draws the split screen's picture: each cell holds the live picture, a
// still picture or nothing, fitted into the cell with its shape kept on a
// dark ground. The canvas keeps its size, so remarks drawn over it stay in
// place from one live picture to the next. GUI thread only.
class SplitComposer
{
public:
    SplitComposer();

    // A new layout: cells past the new count are dropped, new ones are empty.
    void SetLayout(const SplitLayout& layout);
    const SplitLayout& Layout() const { return m_layout; }
    // Cell nIndex shows the live picture / a still picture (null: nothing).
    void SetLive(int nIndex);
    void SetPicture(int nIndex, const QImage& picture);
    bool IsLive(int nIndex) const;
    bool HasLive() const;
    // The newest live picture: drawn into every live cell. Its pixels are
    // used only during the call.
    void PutLive(const QImage& frame);
    // The composed picture.
    const QImage& Canvas() const { return m_canvas; }
    // The ground of the cells around and without a picture.
    static const QRgb kGround;

private:
    struct Cell
    {
        bool bLive = false;
        QImage picture;
    };
    void DrawCell(int nIndex, const QImage& picture);

    SplitLayout m_layout;
    QVector<Cell> m_cells;
    QImage m_canvas;
    QSize m_szLive; // size of the last live picture
};
