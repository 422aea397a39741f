// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/FullPictureSource.h"

#include "sources/CameraFrame.h"

#include <algorithm>

// Holds one compressed sample between Keep and Clear, so that Decode can produce the full picture
// on demand from bytes that no longer depend on the caller's buffer.
void FullPictureSource::Keep(const uint8_t* pData, size_t nLength, const QSize& szFull)
{
    m_baSample.resize(qsizetype(nLength)); // keeps its capacity from one sample to the next
    std::copy(pData, pData + nLength, reinterpret_cast<uint8_t*>(m_baSample.data()));
    m_szFull = szFull;
}

void FullPictureSource::Clear()
{
    // The empty sample is what makes HasSample false and Decode return a null image.
    m_baSample.resize(0);
    m_szFull = QSize();
}

QImage FullPictureSource::Decode()
{
    if (m_baSample.isEmpty()
        || !m_decoder.Decode(reinterpret_cast<const uint8_t*>(m_baSample.constData()), size_t(m_baSample.size())))
        return QImage();
    return CameraFrame::Wrap(m_decoder.Buffer(), m_decoder.Capacity(), m_decoder.Width(), m_decoder.Height());
}
