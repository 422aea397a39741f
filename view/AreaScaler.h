#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// Shrinks 32-bit pictures by area averaging: every target pixel is the mean
// of the source area it covers, partly covered source pixels counting by
// their share. This keeps thin strokes and small print that point sampling
// breaks up, at a few milliseconds for a 5 MP picture.
//
// Fixed point: the rows are combined with weights of 1/128 into 15-bit sums,
// the columns of those with weights of 1/1024, rounded once at the end.
// The weight tables are kept while the sizes stay the same, and the target
// buffer is reused, so a stream of pictures costs no allocation. One
// instance per thread.
class AreaScaler
{
public:
    // Shrinks src (Format_RGB32, Format_ARGB32 or Format_ARGB32_Premultiplied,
    // alpha 255) to nWidth x nHeight into dst, which gets the format
    // Format_RGB32. Neither side of the target may be larger than the
    // source's (false then, and for other formats or empty sizes).
    bool Scale(const QImage& src, int nWidth, int nHeight, QImage& dst);

    // The source pixels and weights of target pixel i on one axis, the
    // weights adding up to nTotal: what the scaler uses (for tests).
    struct Span
    {
        int nFirst = 0;
        std::vector<int> vecWeight;
    };
    static std::vector<Span> Spans(int nSource, int nTarget, int nTotal);

private:
    // Rows: per target row the first source row and the weights of the rows.
    std::vector<Span> m_vecRows;
    // Columns, in pairs of source pixels: per target pixel where its pairs
    // start in m_vecPairWeight, the first source pixel, and per pair the two
    // weights packed into 32 bits (low half for the first pixel).
    std::vector<int> m_vecColumnFirst;
    std::vector<int> m_vecPairStart;
    std::vector<uint32_t> m_vecPairWeight;
    int m_nSrcWidth = 0, m_nSrcHeight = 0, m_nWidth = 0, m_nHeight = 0;
    // One target row's weighted sum of source rows, 16 bits a channel, with
    // room for the pair that reaches one pixel past the end.
    std::vector<int16_t> m_vecSum;
};
