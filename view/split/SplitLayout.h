// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QRect>
#include <QSize>

// The geometry of the split screen: the cells of a layout on the picture the
// split screen makes, and where a picture goes in a cell, fitted with its
// shape kept and centred. Plain Qt value class.
class SplitLayout
{
public:
    enum class Kind {
        Off,  // one picture, no split
        Two,  // two cells side by side
        Four, // a 2x2 grid
    };
    // The size of the picture the split screen makes.
    static const QSize kCanvas;

    explicit SplitLayout(Kind eKind = Kind::Off, const QSize& szCanvas = kCanvas);

    Kind GetKind() const { return m_eKind; }
    int CellCount() const;
    // Cell nIndex (left to right, then top to bottom); null when out of range.
    QRect Cell(int nIndex) const;
    // Where a picture of szPicture goes in rcCell: as large as fits with its
    // shape kept, centred (a null rectangle for an empty picture).
    static QRect Fit(const QSize& szPicture, const QRect& rcCell);
    // The layout after eKind when the split button is pressed: Off, Two, Four, Off.
    static Kind Next(Kind eKind);

private:
    Kind m_eKind;
    QSize m_szCanvas;
};
