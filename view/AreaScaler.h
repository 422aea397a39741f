// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// Shrinks 32-bit pictures by area averaging: every target pixel is the mean
// of the source area it covers, partly covered source pixels counting by
// their share. This keeps thin strokes and small print that point sampling
// breaks up, at a few milliseconds for a 5 MP picture.
//
// Exact: a target pixel is the area average rounded to the nearest level
// (a half up). Separable: the rows are summed with integer weights (the
// overlaps in whole units) in 32 bits, exactly; the columns of those in
// double precision, whose error stays far below the distance of any
// average from the half-way point. The weight tables are kept while the
// sizes stay the same, and the target buffer is reused, so a stream of
// pictures costs no allocation. One instance per thread.
class AreaScaler
{
public:
    // How the sums are computed; both give the same pixels.
    enum class Path {
        Vector, // SSE2 where the build has it, otherwise Plain
        Plain,  // one channel at a time, plain C++
    };

    explicit AreaScaler(Path path = Path::Vector);

    // Shrinks src (Format_RGB32, Format_ARGB32 or Format_ARGB32_Premultiplied,
    // alpha 255) to nWidth x nHeight into dst, which gets the format
    // Format_RGB32. Neither side of the target may be larger than the
    // source's (false then, and for other formats or empty sizes, and for
    // sizes whose sums would not stay exact: a target taller than 32767
    // rows that shares no factor with the source's height, or a shrink far
    // beyond any camera's, like a 20000 x 20000 picture into one pixel).
    bool Scale(const QImage& src, int nWidth, int nHeight, QImage& dst);

    // Whether Path::Vector uses vector instructions in this build.
    static bool HasVectorPath();

    // The source pixels and weights of target pixel i on one axis, the
    // weights adding up to nTotal: what the scaler uses (for tests).
    struct Span
    {
        int nFirst = 0;
        std::vector<int> vecWeight;
    };
    static std::vector<Span> Spans(int nSource, int nTarget, int nTotal);

private:
    // Weight tables for these sizes; false if they cannot be exact.
    bool Prepare(int nSrcWidth, int nSrcHeight, int nWidth, int nHeight);
    // The rows of target row y into m_vecSum; the columns of m_vecSum into pDst.
    void SumRows(const QImage& src, int y);
    void SumColumns(uint32_t* pDst) const;

    Path m_path;
    // Rows, in pairs of source rows: per target row the first source row
    // and where its pairs start in vecPairWeight; per pair the two integer
    // weights packed into 32 bits (low half for the first). An odd last
    // row is paired with its neighbour at weight 0.
    struct RowPairs
    {
        std::vector<int> vecFirst;
        std::vector<int> vecPairStart;
        std::vector<uint32_t> vecPairWeight;
    } m_rows;
    // Columns: per target pixel the first source pixel and where its
    // weights start in m_vecColumnWeight.
    std::vector<int> m_vecColumnFirst;
    std::vector<int> m_vecColumnStart;
    std::vector<double> m_vecColumnWeight;
    double m_dRound = 0.5;
    int m_nSrcWidth = 0, m_nSrcHeight = 0, m_nWidth = 0, m_nHeight = 0;
    // Two source rows per pair of the current target row.
    std::vector<const uint8_t*> m_vecRowPointers;
    // One target row's weighted sum of source rows, 32 bits a channel.
    std::vector<int32_t> m_vecSum;
};
