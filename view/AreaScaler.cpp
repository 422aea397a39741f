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

// Row weights add up to 256, so a weighted sum of source rows (at most
// 255 * 256) fits 16 bits unsigned; it is kept biased by -32768 as a signed
// 16-bit value, which the pairwise multiply-add needs, and the bias is added
// back with the rounding. Column weights add up to 1024 (the sums stay far
// below 2^31).
constexpr int kRowTotal = 256;
constexpr int kColumnTotal = 1024;
constexpr int kShift = 18; // log2(kRowTotal * kColumnTotal)
constexpr int kBias = 32768;
constexpr int kStart = kBias * kColumnTotal + (1 << (kShift - 1)); // bias back, and rounding

} // namespace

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

bool AreaScaler::Scale(const QImage& src, int nWidth, int nHeight, QImage& dst)
{
    if (src.isNull() || !Is32Bit(src.format()) || nWidth <= 0 || nHeight <= 0 || nWidth > src.width()
        || nHeight > src.height())
        return false;
    if (dst.width() != nWidth || dst.height() != nHeight || dst.format() != QImage::Format_RGB32 || !dst.isDetached())
        dst = QImage(nWidth, nHeight, QImage::Format_RGB32);
    if (dst.isNull())
        return false;
    const int nSrcWidth = src.width();
    if (nSrcWidth != m_nSrcWidth || src.height() != m_nSrcHeight || nWidth != m_nWidth || nHeight != m_nHeight) {
        m_vecRows = Spans(src.height(), nHeight, kRowTotal);
        m_vecColumnFirst.clear();
        m_vecPairStart.clear();
        m_vecPairWeight.clear();
        for (const Span& span : Spans(nSrcWidth, nWidth, kColumnTotal)) {
            m_vecColumnFirst.push_back(span.nFirst);
            m_vecPairStart.push_back(int(m_vecPairWeight.size()));
            for (size_t k = 0; k < span.vecWeight.size(); k += 2) {
                const uint32_t w0 = uint32_t(span.vecWeight[k]);
                const uint32_t w1 = k + 1 < span.vecWeight.size() ? uint32_t(span.vecWeight[k + 1]) : 0;
                m_vecPairWeight.push_back(w0 | (w1 << 16));
            }
        }
        m_vecPairStart.push_back(int(m_vecPairWeight.size()));
        m_nSrcWidth = nSrcWidth;
        m_nSrcHeight = src.height();
        m_nWidth = nWidth;
        m_nHeight = nHeight;
        m_vecSum.assign(size_t(nSrcWidth + 2) * 4, 0);
    }
    const size_t nChannels = size_t(nSrcWidth) * 4;
    std::vector<const uint8_t*> vecRowPointers;

    for (int y = 0; y < nHeight; ++y) {
        // Rows: the covered source rows, weighted, summed per channel.
        const Span& rows = m_vecRows[size_t(y)];
        const int nTaps = int(rows.vecWeight.size());
        vecRowPointers.resize(size_t(nTaps));
        for (int k = 0; k < nTaps; ++k)
            vecRowPointers[size_t(k)] = src.constScanLine(rows.nFirst + k);
        int16_t* pSum = m_vecSum.data();
        size_t i = 0;
#ifdef __SSE2__
        const __m128i vZero = _mm_setzero_si128();
        const __m128i vBias = _mm_set1_epi16(short(0x8000));
        for (; i + 16 <= nChannels; i += 16) {
            __m128i lo = vZero;
            __m128i hi = vZero;
            for (int k = 0; k < nTaps; ++k) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(vecRowPointers[size_t(k)] + i));
                const __m128i w = _mm_set1_epi16(short(rows.vecWeight[size_t(k)]));
                lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(v, vZero), w));
                hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(v, vZero), w));
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pSum + i), _mm_xor_si128(lo, vBias));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pSum + i + 8), _mm_xor_si128(hi, vBias));
        }
#endif
        for (; i < nChannels; ++i) {
            int nSum = 0;
            for (int k = 0; k < nTaps; ++k)
                nSum += vecRowPointers[size_t(k)][i] * rows.vecWeight[size_t(k)];
            pSum[i] = int16_t(nSum - kBias);
        }

        // Columns: pairs of neighbouring pixels, each channel of the pair
        // weighted and added in one step.
        auto* pDst = reinterpret_cast<uint32_t*>(dst.scanLine(y));
        for (int x = 0; x < nWidth; ++x) {
            const int16_t* p = pSum + size_t(m_vecColumnFirst[size_t(x)]) * 4;
            const uint32_t* pPair = m_vecPairWeight.data() + m_vecPairStart[size_t(x)];
            const int nPairs = m_vecPairStart[size_t(x) + 1] - m_vecPairStart[size_t(x)];
#ifdef __SSE2__
            __m128i acc = _mm_set1_epi32(kStart);
            for (int k = 0; k < nPairs; ++k, p += 8) {
                // b0 g0 r0 a0 b1 g1 r1 a1 -> b0 b1 g0 g1 r0 r1 a0 a1
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128i pair = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
                acc = _mm_add_epi32(acc, _mm_madd_epi16(pair, _mm_set1_epi32(int(pPair[k]))));
            }
            const __m128i v16 = _mm_packs_epi32(_mm_srli_epi32(acc, kShift), vZero);
            pDst[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v16, vZero)));
#else
            int anAcc[4] = {kStart, kStart, kStart, kStart};
            for (int k = 0; k < nPairs; ++k, p += 8) {
                const int w0 = int(pPair[k] & 0xFFFF);
                const int w1 = int(pPair[k] >> 16);
                for (int c = 0; c < 4; ++c)
                    anAcc[c] += p[c] * w0 + p[c + 4] * w1;
            }
            uint32_t nPixel = 0;
            for (int c = 0; c < 4; ++c)
                nPixel |= uint32_t(std::min(anAcc[c] >> kShift, 255)) << (8 * c);
            pDst[x] = nPixel;
#endif
        }
    }
    return true;
}
