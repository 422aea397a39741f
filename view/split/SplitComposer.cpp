// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/split/SplitComposer.h"

#include <QPainter>

// Keeps one canvas and redraws only the cells that change. SetLayout sizes the cell list and
// repaints everything; SetLive and SetPicture change one cell, and PutLive draws a frame into the
// live ones. All of them draw through DrawCell, which takes its geometry from SplitLayout.
const QRgb SplitComposer::kGround = qRgb(40, 44, 52);

SplitComposer::SplitComposer()
    : m_canvas(SplitLayout::kCanvas, QImage::Format_RGB32)
{
    m_canvas.fill(kGround);
}

void SplitComposer::SetLayout(const SplitLayout& layout)
{
    m_layout = layout;
    m_cells.resize(layout.CellCount());
    m_canvas.fill(kGround);
    // Stills survive a change of layout because resize keeps the leading cells. A live cell keeps
    // no picture, so it shows the ground for now.
    for (int i = 0; i < m_cells.size(); ++i)
        DrawCell(i, m_cells[i].bLive ? QImage() : m_cells[i].picture);
    // Live cells are drawn again with the next live picture.
}

void SplitComposer::SetLive(int nIndex)
{
    // Until the first SetLayout there are no cells, so every index is turned away here.
    if (nIndex < 0 || nIndex >= m_cells.size())
        return;
    m_cells[nIndex] = Cell {true, QImage()};
    DrawCell(nIndex, QImage());
}

void SplitComposer::SetPicture(int nIndex, const QImage& picture)
{
    if (nIndex < 0 || nIndex >= m_cells.size())
        return;
    m_cells[nIndex] = Cell {false, picture};
    DrawCell(nIndex, picture);
}

bool SplitComposer::IsLive(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_cells.size() && m_cells[nIndex].bLive;
}

bool SplitComposer::HasLive() const
{
    for (const Cell& cell : m_cells)
        if (cell.bLive)
            return true;
    return false;
}

void SplitComposer::PutLive(const QImage& frame)
{
    for (int i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].bLive)
            DrawCell(i, frame);
}

void SplitComposer::DrawCell(int nIndex, const QImage& picture)
{
    const QRect rcCell = m_layout.Cell(nIndex);
    QPainter painter(&m_canvas);
    // An empty picture gives a null rectangle, so the bars become the whole cell and the old
    // picture is wiped.
    const QRect rcPicture = SplitLayout::Fit(picture.size(), rcCell);
    // Only the bars around the picture are cleared: the picture covers the rest.
    const QRegion bars = QRegion(rcCell).subtracted(QRegion(rcPicture));
    for (const QRect& rc : bars)
        painter.fillRect(rc, QColor(kGround));
    if (rcPicture.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(rcPicture, picture);
}
