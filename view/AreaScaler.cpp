#include "view/AreaScaler.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool Is32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
        || format == QImage::Format_ARGB32_Premultiplied;
}

// Weights of 2^14 per axis fit the signed 16 bits of the pairwise
// multiply-add. A row sum (at most 255 * 2^14) is rounded to 1/256 of a
// level (a right shift of 6) and stored biased by -32768 as a signed 16-bit
// value; the column sum of those (below 2^30 in magnitude) is rounded once
// by a right shift of 8 + 14, with the bias added back.
constexpr int kWeightBits = 14;
constexpr int kRowShift = 6;
constexpr int kBias = 32768;
constexpr int kRowStart = (1 << (kRowShift - 1)) - (kBias << kRowShift); // rounding, and the bias
constexpr int kColumnShift = 8 + kWeightBits;
constexpr int kColumnStart = (kBias << kWeightBits) + (1 << (kColumnShift - 1)); // bias back, and rounding

static_assert(AreaScaler::kWeightTotal == 1 << kWeightBits, "weights add up to 2^14");
static_assert(kRowShift + 8 == kWeightBits, "row sums are kept to 1/256 of a level");

} // namespace

AreaScaler::AreaScaler(Path path) : m_path(HasVectorPath() ? path : Path::Plain) {}

bool AreaScaler::HasVectorPath()
{
#ifdef __SSE2__
    return true;
#else
    return false;
#endif
}

std::vector<AreaScaler::Span> AreaScaler::Spans(int nSource, int nTarget, int nTotal)
{
    // In units of 1 / (source * target): source pixel k spans
    // [k * target, (k + 1) * target), target pixel i spans
    // [i * source, (i + 1) * source). A weight is nTotal * overlap / source,
    // rounded on the running sum so that each target pixel's weights add up
    // to exactly nTotal.
    std::vector<Span> spans(size_t(std::max(nTarget, 0)));
    const int64_t S = nSource;
    const int64_t T = nTarget;
    for (int i = 0; i < nTarget; ++i) {
        const int64_t llStart = i * S;
        const int64_t llEnd = (i + 1) * S;
        Span& span = spans[size_t(i)];
        span.nFirst = int(llStart / T);
        const int nLast = int(std::min<int64_t>((llEnd - 1) / T, S - 1));
        int64_t llDone = 0;
        int nDoneWeight = 0;
        for (int k = span.nFirst; k <= nLast; ++k) {
            llDone += std::min(llEnd, (k + 1) * T) - std::max(llStart, k * T);
            const int nUpTo = int((llDone * nTotal + S / 2) / S);
            span.vecWeight.push_back(nUpTo - nDoneWeight);
            nDoneWeight = nUpTo;
        }
    }
    return spans;
}

AreaScaler::Axis AreaScaler::PairedAxis(int nSource, int nTarget)
{
    Axis axis;
    for (const Span& span : Spans(nSource, nTarget, kWeightTotal)) {
        axis.vecFirst.push_back(span.nFirst);
        axis.vecPairStart.push_back(int(axis.vecPairWeight.size()));
        for (size_t k = 0; k < span.vecWeight.size(); k += 2) {
            const uint32_t w0 = uint32_t(span.vecWeight[k]);
            const uint32_t w1 = k + 1 < span.vecWeight.size() ? uint32_t(span.vecWeight[k + 1]) : 0;
            axis.vecPairWeight.push_back(w0 | (w1 << 16));
        }
    }
    axis.vecPairStart.push_back(int(axis.vecPairWeight.size()));
    return axis;
}

bool AreaScaler::Scale(const QImage& src, int nWidth, int nHeight, QImage& dst)
{
    if (src.isNull() || !Is32Bit(src.format()) || nWidth <= 0 || nHeight <= 0 || nWidth > src.width()
        || nHeight > src.height())
        return false;
    if (dst.width() != nWidth || dst.height() != nHeight || dst.format() != QImage::Format_RGB32 || !dst.isDetached())
        dst = QImage(nWidth, nHeight, QImage::Format_RGB32);
    if (dst.isNull())
        return false;
    if (src.width() != m_nSrcWidth || src.height() != m_nSrcHeight || nWidth != m_nWidth || nHeight != m_nHeight) {
        m_rows = PairedAxis(src.height(), nHeight);
        m_columns = PairedAxis(src.width(), nWidth);
        m_nSrcWidth = src.width();
        m_nSrcHeight = src.height();
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_vecSum.assign(size_t(m_nSrcWidth + 2) * 4, 0);
    }
    for (int y = 0; y < nHeight; ++y) {
        SumRows(src, y);
        SumColumns(reinterpret_cast<uint32_t*>(dst.scanLine(y)));
    }
    return true;
}

void AreaScaler::SumRows(const QImage& src, int y)
{
    const int nFirstPair = m_rows.vecPairStart[size_t(y)];
    const int nPairs = m_rows.vecPairStart[size_t(y) + 1] - nFirstPair;
    const uint32_t* pWeight = m_rows.vecPairWeight.data() + nFirstPair;
    const int nFirstRow = m_rows.vecFirst[size_t(y)];
    m_vecRowPointers.resize(size_t(nPairs) * 2);
    for (int k = 0; k < 2 * nPairs; ++k) {
        // The odd row past the last has weight 0: any row will do.
        const int nRow = nFirstRow + k < m_nSrcHeight ? nFirstRow + k : nFirstRow;
        m_vecRowPointers[size_t(k)] = src.constScanLine(nRow);
    }
    const uint8_t* const* ppRow = m_vecRowPointers.data();
    const size_t nChannels = size_t(m_nSrcWidth) * 4;
    int16_t* pSum = m_vecSum.data();
    size_t i = 0;
#ifdef __SSE2__
    if (m_path == Path::Vector) {
        const __m128i vZero = _mm_setzero_si128();
        const __m128i vStart = _mm_set1_epi32(kRowStart);
        for (; i + 16 <= nChannels; i += 16) {
            __m128i acc0 = vStart, acc1 = vStart, acc2 = vStart, acc3 = vStart;
            for (int k = 0; k < nPairs; ++k) {
                // Two rows interleaved: a0 b0 a1 b1 ..., each channel of the
                // pair weighted and added in one step.
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ppRow[2 * k] + i));
                const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ppRow[2 * k + 1] + i));
                const __m128i w = _mm_set1_epi32(int(pWeight[k]));
                const __m128i lo = _mm_unpacklo_epi8(a, b);
                const __m128i hi = _mm_unpackhi_epi8(a, b);
                acc0 = _mm_add_epi32(acc0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, vZero), w));
                acc1 = _mm_add_epi32(acc1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, vZero), w));
                acc2 = _mm_add_epi32(acc2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, vZero), w));
                acc3 = _mm_add_epi32(acc3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, vZero), w));
            }
            const __m128i s0 = _mm_packs_epi32(_mm_srai_epi32(acc0, kRowShift), _mm_srai_epi32(acc1, kRowShift));
            const __m128i s1 = _mm_packs_epi32(_mm_srai_epi32(acc2, kRowShift), _mm_srai_epi32(acc3, kRowShift));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pSum + i), s0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pSum + i + 8), s1);
        }
    }
#endif
    for (; i < nChannels; ++i) {
        int nSum = kRowStart;
        for (int k = 0; k < nPairs; ++k)
            nSum += ppRow[2 * k][i] * int(pWeight[k] & 0xFFFF) + ppRow[2 * k + 1][i] * int(pWeight[k] >> 16);
        pSum[i] = int16_t(nSum >> kRowShift);
    }
}

void AreaScaler::SumColumns(uint32_t* pDst) const
{
    const int16_t* pSum = m_vecSum.data();
    const uint32_t* pWeight = m_columns.vecPairWeight.data();
#ifdef __SSE2__
    if (m_path == Path::Vector) {
        const __m128i vZero = _mm_setzero_si128();
        for (int x = 0; x < m_nWidth; ++x) {
            const int16_t* p = pSum + size_t(m_columns.vecFirst[size_t(x)]) * 4;
            __m128i acc = _mm_set1_epi32(kColumnStart);
            for (int k = m_columns.vecPairStart[size_t(x)]; k < m_columns.vecPairStart[size_t(x) + 1]; ++k, p += 8) {
                // b0 g0 r0 a0 b1 g1 r1 a1 -> b0 b1 g0 g1 r0 r1 a0 a1
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i pair = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
                acc = _mm_add_epi32(acc, _mm_madd_epi16(pair, _mm_set1_epi32(int(pWeight[k]))));
            }
            const __m128i v16 = _mm_packs_epi32(_mm_srli_epi32(acc, kColumnShift), vZero);
            pDst[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v16, vZero)));
        }
        return;
    }
#endif
    for (int x = 0; x < m_nWidth; ++x) {
        const int16_t* p = pSum + size_t(m_columns.vecFirst[size_t(x)]) * 4;
        int anAcc[4] = {kColumnStart, kColumnStart, kColumnStart, kColumnStart};
        for (int k = m_columns.vecPairStart[size_t(x)]; k < m_columns.vecPairStart[size_t(x) + 1]; ++k, p += 8) {
            const int w0 = int(pWeight[k] & 0xFFFF);
            const int w1 = int(pWeight[k] >> 16);
            for (int c = 0; c < 4; ++c)
                anAcc[c] += p[c] * w0 + p[c + 4] * w1;
        }
        uint32_t nPixel = 0;
        for (int c = 0; c < 4; ++c)
            nPixel |= uint32_t(std::min(anAcc[c] >> kColumnShift, 255)) << (8 * c);
        pDst[x] = nPixel;
    }
}
