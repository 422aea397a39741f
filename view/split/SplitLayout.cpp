// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/split/SplitLayout.h"

// Works out cell rectangles and fitted picture rectangles in whole pixels. Cell divides the canvas
// by the columns and rows of the kind, and Fit places a picture inside such a cell; Next gives the
// order the kinds are stepped through.
const QSize SplitLayout::kCanvas(1920, 1080);

SplitLayout::SplitLayout(Kind eKind, const QSize& szCanvas)
    : m_eKind(eKind)
    , m_szCanvas(szCanvas)
{
}

int SplitLayout::CellCount() const
{
    switch (m_eKind) {
    case Kind::Off:
        return 1;
    case Kind::Two:
        return 2;
    case Kind::Four:
        return 4;
    }
    return 1;
}

QRect SplitLayout::Cell(int nIndex) const
{
    if (nIndex < 0 || nIndex >= CellCount())
        return QRect();
    const int nColumns = m_eKind == Kind::Off ? 1 : 2;
    const int nRows = m_eKind == Kind::Four ? 2 : 1;
    // In a 2x2 grid index 2 gives column 0, row 1: on a 1920x1080 canvas the rectangle at (0,
    // 540), 960x540.
    const int nColumn = nIndex % nColumns, nRow = nIndex / nColumns;
    // Edges by integer division, so that the cells tile the canvas exactly.
    const int x0 = m_szCanvas.width() * nColumn / nColumns, x1 = m_szCanvas.width() * (nColumn + 1) / nColumns;
    const int y0 = m_szCanvas.height() * nRow / nRows, y1 = m_szCanvas.height() * (nRow + 1) / nRows;
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

QRect SplitLayout::Fit(const QSize& szPicture, const QRect& rcCell)
{
    if (szPicture.isEmpty() || rcCell.isEmpty())
        return QRect();
    // A very thin picture could round to zero height: 10000x1 in a 960 wide cell gives 960x0,
    // raised here to 960x1.
    const QSize szFit = szPicture.scaled(rcCell.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    return QRect(rcCell.x() + (rcCell.width() - szFit.width()) / 2, rcCell.y() + (rcCell.height() - szFit.height()) / 2,
                 szFit.width(), szFit.height());
}

SplitLayout::Kind SplitLayout::Next(Kind eKind)
{
    switch (eKind) {
    case Kind::Off:
        return Kind::Two;
    case Kind::Two:
        return Kind::Four;
    case Kind::Four:
        return Kind::Off;
    }
    return Kind::Off;
}
