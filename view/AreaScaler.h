#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

// Shrinks 32-bit pictures by area averaging: every target pixel is the mean
// of the source area it covers, partly covered source pixels counting by
// their share. This keeps thin strokes and small print that point sampling
// breaks up, at a few milliseconds for a 5 MP picture.
//
// Fixed point, separable: the weights of each axis add up to 2^14. The rows
// are summed in 32 bits and kept to 1/256 of a level, the columns of those
// are summed in 32 bits and rounded once at the end. A target pixel is the
// exact area average rounded to the nearest level except where that average
// lies within a few hundredths of a level of the half-way point (then it
// may be the other neighbour). The weight tables are kept while the sizes
// stay the same, and the target buffer is reused, so a stream of pictures
// costs no allocation. One instance per thread.
class AreaScaler
{
public:
    // How the sums are computed; both give the same pixels.
    enum class Path
    {
        Vector, // SSE2 where the build has it, otherwise Plain
        Plain,  // one channel at a time, plain C++
    };

    explicit AreaScaler(Path path = Path::Vector);

    // Shrinks src (Format_RGB32, Format_ARGB32 or Format_ARGB32_Premultiplied,
    // alpha 255) to nWidth x nHeight into dst, which gets the format
    // Format_RGB32. Neither side of the target may be larger than the
    // source's (false then, and for other formats or empty sizes).
    bool Scale(const QImage& src, int nWidth, int nHeight, QImage& dst);

    // Whether Path::Vector uses vector instructions in this build.
    static bool HasVectorPath();

    // The weights of each axis add up to this.
    static constexpr int kWeightTotal = 1 << 14;

    // The source pixels and weights of target pixel i on one axis, the
    // weights adding up to nTotal: what the scaler uses (for tests).
    struct Span
    {
        int nFirst = 0;
        std::vector<int> vecWeight;
    };
    static std::vector<Span> Spans(int nSource, int nTarget, int nTotal);

private:
    // One axis, in pairs of source pixels (or rows): per target pixel the
    // first source pixel and where its pairs start in vecPairWeight; per
    // pair the two weights packed into 32 bits (low half for the first).
    // An odd last source pixel is paired with its neighbour at weight 0.
    struct Axis
    {
        std::vector<int> vecFirst;
        std::vector<int> vecPairStart;
        std::vector<uint32_t> vecPairWeight;
    };
    static Axis PairedAxis(int nSource, int nTarget);

    // The rows of target row y into m_vecSum; the columns of m_vecSum into pDst.
    void SumRows(const QImage& src, int y);
    void SumColumns(uint32_t* pDst) const;

    Path m_path;
    Axis m_rows;
    Axis m_columns;
    int m_nSrcWidth = 0, m_nSrcHeight = 0, m_nWidth = 0, m_nHeight = 0;
    // Two source rows per pair of the current target row.
    std::vector<const uint8_t*> m_vecRowPointers;
    // One target row's weighted sum of source rows, in 1/256 of a level,
    // biased by -32768 into 16 bits a channel, with room for the pair that
    // reaches one pixel past the end.
    std::vector<int16_t> m_vecSum;
};
