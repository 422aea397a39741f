// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QStringList>

#include <array>

// Synthetic photographs of a printed page lying on a desk, taken by a pinhole
// camera that may be turned and tilted, with their exact corners: the
// page-scanning tests' and benchmark's camera.
class PagePhoto
{
public:
    enum class Desk { Dark, LightWood, LightGrey };

    struct Shot
    {
        QSize picture {1920, 1080};
        double dTurnDegrees = 0;    // the page turned on the desk
        double dTiltDegrees = 0;    // the camera looking at a slant (keystone)
        double dHeightShare = 0.85; // page height / picture height, seen square-on
        QPointF shift;              // page centre moved by this share of the picture
        Desk eDesk = Desk::Dark;
        bool bUnevenLight = false; // lamp light falling off to one side, a shadow
        bool bHand = false;        // a hand reaching onto the page's lower edge
        bool bNoPage = false;      // the desk alone
        int nJpegQuality = 90;     // 0: no JPEG compression
        quint32 nSeed = 1;
    };

    // A printed page: the lines in the given size, black on white.
    // 150 dots per inch; A4 (1240 x 1754) unless bLandscape.
    static QImage PrintPage(const QStringList& lines, int nPointSize, int nMarginMm = 20, bool bLandscape = false);
    // Text to print: nLines lines of English (or Chinese) words, from a seed.
    static QStringList EnglishLines(int nLines, quint32 nSeed = 1);
    static QStringList ChineseLines(int nLines, quint32 nSeed = 1);

    // Photographs the page.
    static PagePhoto Take(const QImage& page, const Shot& shot);

    QImage m_picture;
    // Top-left, top-right, bottom-right, bottom-left of the page as it lies
    // upright, in pixel-edge coordinates of the picture.
    std::array<QPointF, 4> m_corners;
    // Diagonal of the page's outline in the picture.
    double PageDiagonal() const;
    // Largest distance of a found corner from the true one, in % of the
    // page's diagonal.
    double CornerErrorPercent(const std::array<QPointF, 4>& found) const;
};
