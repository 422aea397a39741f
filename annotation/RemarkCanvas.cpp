// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "annotation/RemarkCanvas.h"

#include <QPainter>
#include <QPicture>

#include <algorithm>

void RemarkCanvas::Reset(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0) {
        m_image = QImage();
    } else {
        m_image = QImage(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
        m_image.fill(Qt::transparent);
    }
    m_rcDrawn = QRect();
}

void RemarkCanvas::Draw(const std::function<void(QPainter&)>& fnDraw)
{
    // The same drawing recorded once more, for the bounds of what it touches
    // (pen widths included); two pixels more for antialiased edges.
    QPicture record;
    {
        QPainter recorder(&record);
        fnDraw(recorder);
    }
    {
        QPainter painter(&m_image);
        fnDraw(painter);
    }
    const QRect rcRecorded = record.boundingRect();
    if (!rcRecorded.isEmpty()) // a tool that drew nothing leaves it empty
        MarkDrawn(rcRecorded.adjusted(-2, -2, 2, 2));
}

void RemarkCanvas::MarkDrawn(const QRect& rc)
{
    m_rcDrawn = m_rcDrawn.united(rc & m_image.rect());
}

void RemarkCanvas::Erase(const QRect& rc)
{
    {
        QPainter painter(&m_image);
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(rc, Qt::transparent);
    }
    if (m_rcDrawn.intersects(rc))
        RecomputeDrawnRect();
}

void RemarkCanvas::Clear()
{
    m_image.fill(Qt::transparent);
    m_rcDrawn = QRect();
}

void RemarkCanvas::RecomputeDrawnRect()
{
    // The bounds of the pixels that are not fully transparent.
    int nLeft = m_image.width(), nRight = -1, nTop = -1, nBottom = -1;
    for (int y = 0; y < m_image.height(); ++y) {
        const auto* pRow = reinterpret_cast<const QRgb*>(m_image.constScanLine(y));
        int x0 = 0;
        while (x0 < m_image.width() && pRow[x0] == 0)
            ++x0;
        if (x0 == m_image.width())
            continue;
        int x1 = m_image.width() - 1;
        while (pRow[x1] == 0)
            --x1;
        nLeft = std::min(nLeft, x0);
        nRight = std::max(nRight, x1);
        if (nTop < 0)
            nTop = y;
        nBottom = y;
    }
    m_rcDrawn = nTop < 0 ? QRect() : QRect(QPoint(nLeft, nTop), QPoint(nRight, nBottom));
}

void RemarkCanvas::Compose(QPainter& painter) const
{
    if (!m_rcDrawn.isEmpty())
        painter.drawImage(m_rcDrawn.topLeft(), m_image, m_rcDrawn);
}
