// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/AreaScaler.h"

#include <algorithm>
#include <numeric>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define STAGORA_CLEAR_UPPER_HALVES 1
#endif

namespace {

bool Is32Bit(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
}

#ifdef STAGORA_CLEAR_UPPER_HALVES
// Code built for AVX elsewhere in the process (a decoder library, for one)
// may return with the upper halves of the vector registers in use. Until a
// vzeroupper clears them, every SSE2 instruction here pays for them: the
// shrink of a camera picture measured three to four times its cost.
__attribute__((target("avx"))) void ClearUpperHalves()
{
    _mm256_zeroupper();
}

bool HasAvx()
{
    static const bool s_bAvx = __builtin_cpu_supports("avx");
    return s_bAvx;
}
#endif

} // namespace

AreaScaler::AreaScaler(Path path)
    : m_path(HasVectorPath() ? path : Path::Plain)
{
}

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

bool AreaScaler::Scale(const QImage& src, int nWidth, int nHeight, QImage& dst)
{
    if (src.isNull() || !Is32Bit(src.format()) || nWidth <= 0 || nHeight <= 0 || nWidth > src.width()
        || nHeight > src.height())
        return false;
    if (src.width() != m_nSrcWidth || src.height() != m_nSrcHeight || nWidth != m_nWidth || nHeight != m_nHeight) {
        if (!Prepare(src.width(), src.height(), nWidth, nHeight))
            return false;
    }
    if (dst.width() != nWidth || dst.height() != nHeight || dst.format() != QImage::Format_RGB32 || !dst.isDetached())
        dst = QImage(nWidth, nHeight, QImage::Format_RGB32);
    if (dst.isNull())
        return false;
#ifdef STAGORA_CLEAR_UPPER_HALVES
    if (m_path == Path::Vector && HasAvx())
        ClearUpperHalves();
#endif
    for (int y = 0; y < nHeight; ++y) {
        SumRows(src, y);
        SumColumns(reinterpret_cast<uint32_t*>(dst.scanLine(y)));
    }
    return true;
}

bool AreaScaler::Prepare(int nSrcWidth, int nSrcHeight, int nWidth, int nHeight)
{
    m_nSrcWidth = m_nSrcHeight = m_nWidth = m_nHeight = 0;
    // Overlaps in whole units: source pixel k covers target * source / g of
    // them on its axis, g the greatest common divisor, so the weights are
    // exact integers adding up to source / g per target pixel.
    const int nRowUnits = nSrcHeight / std::gcd(nSrcHeight, nHeight);
    const int nColumnUnits = nSrcWidth / std::gcd(nSrcWidth, nWidth);
    // A row weight (at most target / g) is a signed 16-bit factor, and a
    // row sum (at most 255 * source / g) must fit 32 bits.
    if (nHeight / std::gcd(nSrcHeight, nHeight) > 32767 || int64_t(nRowUnits) * 255 > INT32_MAX)
        return false;
    m_rows = RowPairs {};
    for (const Span& span : Spans(nSrcHeight, nHeight, nRowUnits)) {
        m_rows.vecFirst.push_back(span.nFirst);
        m_rows.vecPairStart.push_back(int(m_rows.vecPairWeight.size()));
        for (size_t k = 0; k < span.vecWeight.size(); k += 2) {
            const uint32_t w0 = uint32_t(span.vecWeight[k]);
            const uint32_t w1 = k + 1 < span.vecWeight.size() ? uint32_t(span.vecWeight[k + 1]) : 0;
            m_rows.vecPairWeight.push_back(w0 | (w1 << 16));
        }
    }
    m_rows.vecPairStart.push_back(int(m_rows.vecPairWeight.size()));
    // Columns: each weight divided by both axes' units D, so that the sum is
    // the average itself. An average is a multiple of 1 / D, so one that
    // is not a half lies at least 1 / (2 D) from the half-way point. Added
    // before the cut to a whole level: a half and 1 / (4 D), more than the
    // rounding error of the sum (3 * taps * 2^-45 at most for averages up
    // to 256), so that a half rounds up and nothing else changes side.
    const double dUnits = double(nRowUnits) * double(nColumnUnits);
    const int nColumnTaps = (nSrcWidth + nWidth - 1) / nWidth + 1;
    if (24.0 * nColumnTaps * dUnits >= double(1LL << 42))
        return false;
    m_dRound = 0.5 + 0.25 / dUnits;
    m_vecColumnFirst.clear();
    m_vecColumnStart.clear();
    m_vecColumnWeight.clear();
    for (const Span& span : Spans(nSrcWidth, nWidth, nColumnUnits)) {
        m_vecColumnFirst.push_back(span.nFirst);
        m_vecColumnStart.push_back(int(m_vecColumnWeight.size()));
        for (int nWeight : span.vecWeight)
            m_vecColumnWeight.push_back(nWeight / dUnits);
    }
    m_vecColumnStart.push_back(int(m_vecColumnWeight.size()));
    m_vecSum.assign(size_t(nSrcWidth) * 4, 0);
    m_nSrcWidth = nSrcWidth;
    m_nSrcHeight = nSrcHeight;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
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
    int32_t* pSum = m_vecSum.data();
    size_t i = 0;
#ifdef __SSE2__
    if (m_path == Path::Vector) {
        const __m128i vZero = _mm_setzero_si128();
        for (; i + 16 <= nChannels; i += 16) {
            __m128i acc0 = vZero, acc1 = vZero, acc2 = vZero, acc3 = vZero;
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
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pSum + i), acc0);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pSum + i + 4), acc1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pSum + i + 8), acc2);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pSum + i + 12), acc3);
        }
    }
#endif
    for (; i < nChannels; ++i) {
        int nSum = 0;
        for (int k = 0; k < nPairs; ++k)
            nSum += ppRow[2 * k][i] * int(pWeight[k] & 0xFFFF) + ppRow[2 * k + 1][i] * int(pWeight[k] >> 16);
        pSum[i] = nSum;
    }
}

void AreaScaler::SumColumns(uint32_t* pDst) const
{
    const int32_t* pSum = m_vecSum.data();
    const double* pWeight = m_vecColumnWeight.data();
#ifdef __SSE2__
    if (m_path == Path::Vector) {
        const __m128d vRound = _mm_set1_pd(m_dRound);
        for (int x = 0; x < m_nWidth; ++x) {
            const int32_t* p = pSum + size_t(m_vecColumnFirst[size_t(x)]) * 4;
            __m128d accBG = vRound, accRA = vRound;
            for (int k = m_vecColumnStart[size_t(x)]; k < m_vecColumnStart[size_t(x) + 1]; ++k, p += 4) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                const __m128d w = _mm_set1_pd(pWeight[k]);
                accBG = _mm_add_pd(accBG, _mm_mul_pd(_mm_cvtepi32_pd(v), w));
                accRA = _mm_add_pd(accRA, _mm_mul_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0xEE)), w));
            }
            const __m128i v32 = _mm_unpacklo_epi64(_mm_cvttpd_epi32(accBG), _mm_cvttpd_epi32(accRA));
            const __m128i v16 = _mm_packs_epi32(v32, v32);
            pDst[x] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(v16, v16)));
        }
        return;
    }
#endif
    for (int x = 0; x < m_nWidth; ++x) {
        const int32_t* p = pSum + size_t(m_vecColumnFirst[size_t(x)]) * 4;
        double adAcc[4] = {m_dRound, m_dRound, m_dRound, m_dRound};
        for (int k = m_vecColumnStart[size_t(x)]; k < m_vecColumnStart[size_t(x) + 1]; ++k, p += 4) {
            for (int c = 0; c < 4; ++c)
                adAcc[c] += double(p[c]) * pWeight[k];
        }
        uint32_t nPixel = 0;
        for (int c = 0; c < 4; ++c)
            nPixel |= uint32_t(std::min(int(adAcc[c]), 255)) << (8 * c);
        pDst[x] = nPixel;
    }
}
