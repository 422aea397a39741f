// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/VideoViewWidget.h"

#include "view/Orientation.h"
#include "view/VideoRenderWidget.h"

#include <QEvent>
#include <QImage>
#include <QLabel>

namespace {
// Distance of the zoom mark from the picture's corner, in pixels.
constexpr int kZoomMarkMargin = 8;
}

VideoViewWidget::VideoViewWidget(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_pRenderWidget = new VideoRenderWidget(this);
    m_pRenderWidget->move(0, 0);
    m_pZoomMark = new QLabel(this);
    m_pZoomMark->setObjectName(QStringLiteral("zoomMark"));
    m_pZoomMark->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255); background-color: rgba(0, 0, 0, 140);"
                                              " border-radius: 4px; padding: 2px 6px; font-weight: bold;"));
    m_pZoomMark->hide();
    // Mouse events over the mark go to the label, not to this widget, so eventFilter has to catch
    // the double click there.
    m_pZoomMark->installEventFilter(this);
}

void VideoViewWidget::SetZoomMark(double dZoom)
{
    if (dZoom <= 1.0) {
        m_pZoomMark->hide();
        return;
    }
    m_pZoomMark->setText(QString::number(dZoom, 'f', 1) + QChar(0x00D7));
    m_pZoomMark->adjustSize();
    // Placement reads the label's width, so the text must be set and the label resized first.
    PlaceZoomMark();
    m_pZoomMark->raise();
    m_pZoomMark->show();
}

void VideoViewWidget::PlaceZoomMark()
{
    const QRect rcPicture = m_pRenderWidget->geometry();
    // QRect::right() is left + width - 1, hence the + 1. With a picture at x 100, 640 wide, and a
    // mark 40 wide, the mark starts at 739 + 1 - 8 - 40 = 692.
    m_pZoomMark->move(rcPicture.right() + 1 - kZoomMarkMargin - m_pZoomMark->width(),
                      rcPicture.top() + kZoomMarkMargin);
}

bool VideoViewWidget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pZoomMark && pEvent->type() == QEvent::MouseButtonDblClick) {
        emit ZoomMarkDoubleClicked();
        return true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

bool VideoViewWidget::SetImage(QImage& image, int64_t llCaptureUs, const QSize& szPicture)
{
    if (image.isNull())
        return false;
    if (m_fnDivert) {
        // The divert gets neither szPicture nor a new layout: the stored size stays that of the
        // last picture given to SetPicture.
        m_fnDivert(image, llCaptureUs);
        return true;
    }
    return SetPicture(image, llCaptureUs, szPicture);
}

bool VideoViewWidget::SetPicture(QImage& image, int64_t llCaptureUs, const QSize& szPicture)
{
    if (image.isNull())
        return false;
    const QSize szFull = szPicture.isEmpty() ? image.size() : szPicture;
    // Only a change of the full size moves the display widget, so a frame decoded smaller, with
    // the same szPicture, leaves the layout alone.
    if (szFull.width() != m_nImageWidth || szFull.height() != m_nImageHeight) {
        m_nImageWidth = szFull.width();
        m_nImageHeight = szFull.height();
        PlaceRenderWidget();
    }
    m_pRenderWidget->SetImage(image, llCaptureUs, szFull);
    return true;
}

void VideoViewWidget::SetRotation(int nAngle)
{
    if (!m_pRenderWidget || nAngle == m_nRotateAngle)
        return;
    m_nRotateAngle = nAngle;
    m_pRenderWidget->SetRotation(nAngle);
    PlaceRenderWidget();
}

void VideoViewWidget::SetPen(const QPen& pen)
{
    m_pRenderWidget->SetPen(pen);
}

void VideoViewWidget::SetEnlarge(bool bOn)
{
    if (bOn == m_bEnlarge)
        return;
    m_bEnlarge = bOn;
    PlaceRenderWidget();
}

void VideoViewWidget::resizeEvent(QResizeEvent*)
{
    PlaceRenderWidget();
}

void VideoViewWidget::PlaceRenderWidget()
{
    // Resizing, turning or enlarging can come before the first picture; without a size the ratio
    // below would divide by zero.
    if (m_nImageWidth == 0 || m_nImageHeight == 0)
        return;
    const QSize szShown = Orientation(m_nRotateAngle, false).ShownSize(QSize(m_nImageWidth, m_nImageHeight));
    const int w = szShown.width();
    const int h = szShown.height();
    const int W = width();
    const int H = height();
    // A picture that fits keeps its own size unless enlarging is on. Otherwise the side that is
    // relatively longer fills the area and the other is scaled, rounded down: 1920x1080 in a
    // 1000x1000 area becomes 1000x562, with top at 219. The products are taken in 64 bits so that
    // they cannot overflow int.
    if (w <= W && h <= H && !m_bEnlarge)
        m_szFit = QSize(w, h);
    else if (double(w) / double(h) > double(W) / double(H))
        m_szFit = QSize(W, int(qint64(h) * W / w));
    else
        m_szFit = QSize(int(qint64(w) * H / h), H);
    const int left = (W - m_szFit.width()) / 2;
    const int top = (H - m_szFit.height()) / 2;
    m_pRenderWidget->setGeometry(left, top, m_szFit.width(), m_szFit.height());
    // The mark hangs on the display widget's geometry, so it is placed after every new fit, even
    // while hidden.
    PlaceZoomMark();
}
