// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/PageOutlineOverlay.h"

#include <QEvent>
#include <QPainter>

// Paints the last outline it was given over the picture widget, scaled from picture pixels to
// widget pixels. SetOutline and ClearOutline only store state and ask for a repaint, and
// paintEvent does the drawing. The event filter on the parent keeps both widgets the same size.
PageOutlineOverlay::PageOutlineOverlay(QWidget* pPicture)
    : QWidget(pPicture)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(pPicture->rect());
    pPicture->installEventFilter(this);
}

void PageOutlineOverlay::SetOutline(const PageQuad& quad, const QSize& pictureSize)
{
    m_quad = quad;
    m_pictureSize = pictureSize;
    update();
}

void PageOutlineOverlay::ClearOutline()
{
    m_quad = PageQuad();
    update();
}

bool PageOutlineOverlay::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == parent() && pEvent->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(pWatched, pEvent);
}

void PageOutlineOverlay::paintEvent(QPaintEvent*)
{
    // The picture size is a divisor below, so an empty one must stop here.
    if (m_pictureSize.isEmpty() || m_quad.IsEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(static_cast<double>(width()) / m_pictureSize.width(),
                  static_cast<double>(height()) / m_pictureSize.height());
    if (m_quad.IsFound()) {
        QPen pen(QColor(40, 220, 90), 3);
        // A cosmetic pen stays 3 pixels wide at any scale; otherwise a 1920 pixel picture in a 640
        // pixel widget would thin it to 1.
        pen.setCosmetic(true);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(QColor(40, 220, 90, 40));
        painter.drawPolygon(m_quad.Polygon());
    } else {
        // No page found: the whole picture will be the page.
        QPen pen(QColor(250, 200, 40), 3, Qt::DashLine);
        pen.setCosmetic(true);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(QPointF(0, 0), QSizeF(m_pictureSize)).adjusted(2, 2, -2, -2));
    }
}
