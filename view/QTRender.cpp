// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/QTRender.h"

#include "sources/CaptureClock.h"
#include "view/ImageEffects.h"

#include <QPainter>
#include <QTransform>
#include <QWidget>
#include <QWindow>

#include <utility>

QTRender::QTRender() = default;

RemarkLayer::Display QTRender::DisplayOf(QWidget* pWidget)
{
    RemarkLayer::Display display;
    display.size = [pWidget] { return pWidget->size(); };
    display.repaint = [pWidget] { pWidget->update(); };
    display.trackMouse = [pWidget](bool bOn) { pWidget->setMouseTracking(bOn); };
    return display;
}

bool QTRender::Attach(QWidget* pWidget)
{
    if (!pWidget || m_pWidget)
        return false;
    m_pWidget = pWidget;
    RemarkLayer::Display display = DisplayOf(pWidget);
    display.repaint = [this] { RequestRepaint(); }; // a remark changes the output too
    m_remark.SetDisplay(display);
    m_remark.SetEraserPen(QPen(QColor(255, 0, 0), 2));
    return true;
}

void QTRender::SetCursorZoneHandler(std::function<void(ShapeGeometry::Zone)> fnHandler)
{
    m_remark.SetCursorZoneHandler(std::move(fnHandler));
}

int QTRender::GetRemarkType()
{
    return m_remark.GetRemarkType();
}

void QTRender::SetRemarkType(int nType)
{
    m_remark.SetRemarkType(nType);
}

bool QTRender::SetImage(const QImage& image, int64_t llCaptureUs, const QSize& szPicture)
{
    if (image.isNull())
        return true;
    const QSize szFull = szPicture.isEmpty() ? image.size() : szPicture;
    m_llFrameTime = llCaptureUs >= 0 ? llCaptureUs : CaptureClock::NowUs();
    // The copy is what lets the caller give the camera buffer back at once.
    // It is the only copy of the picture when nothing is drawn over it: the
    // output slot then shares this buffer.
    TakeUnsharedFrameBuffer();
    ImageEffects::CopyOpaque(image, m_imgFrame);
    // The remarks are kept at the full picture's size, however small the
    // picture decoded for the screen: saved pictures keep their sharp lines.
    if (szFull.width() != m_nImageWidth || szFull.height() != m_nImageHeight) {
        m_nImageWidth = szFull.width();
        m_nImageHeight = szFull.height();
        m_remark.Reset(m_nImageWidth, m_nImageHeight);
    }
    RequestRepaint();
    return true;
}

void QTRender::MousePress(int x, int y)
{
    m_remark.MousePress(x, y);
}

void QTRender::MouseRelease(int x, int y)
{
    m_remark.MouseRelease(x, y);
}

void QTRender::MouseMove(int x, int y, bool bPressed)
{
    m_remark.MouseMove(x, y, bPressed);
}

void QTRender::SetPen(const QPen& pen)
{
    m_remark.SetPen(pen);
}

void QTRender::SetRotation(int nAngle)
{
    if (nAngle == m_nRotateAngle)
        return;
    m_nRotateAngle = nAngle;
    RequestRepaint();
}

void QTRender::Resize()
{
    if (!m_pWidget)
        return;
    const int w = m_pWidget->width();
    const int h = m_pWidget->height();
    if (w == m_nWidgetWidth && h == m_nWidgetHeight)
        return;
    m_nWidgetWidth = w;
    m_nWidgetHeight = h;
    RequestRepaint();
}

void QTRender::Paint(int x, int y, int nWidth, int nHeight)
{
    if (!m_remark.HasLayer() || !m_pWidget)
        return;
    QPainter painter(m_pWidget);
    const int s = BeginOutput();
    ComposeInto(s);
    DrawScaled(painter, m_imgOutput[s], QRect(x, y, nWidth, nHeight));
    EndOutput();
    HandOutput(s);
}

void QTRender::DrawScaled(QPainter& painter, const QImage& output, const QRect& rcSource)
{
    // rcSource is in pixels of the full picture (turned as shown); the output
    // is smaller when the picture was decoded smaller.
    const QSize szShown =
        m_nRotateAngle % 180 != 0 ? QSize(m_nImageHeight, m_nImageWidth) : QSize(m_nImageWidth, m_nImageHeight);
    QRect rcSourceOut = rcSource;
    if (output.size() != szShown && !szShown.isEmpty()) {
        const double sx = double(output.width()) / szShown.width();
        const double sy = double(output.height()) / szShown.height();
        rcSourceOut =
            QRectF(rcSource.x() * sx, rcSource.y() * sy, rcSource.width() * sx, rcSource.height() * sy).toAlignedRect();
    }
    const QRect rcPart = rcSourceOut & output.rect();
    if (rcPart.isEmpty())
        return;
    // Drawn in the screen's own pixels: on a high-density screen (a device
    // pixel ratio of 1.5 or 2) the picture is not enlarged from logical
    // pixels but scaled once, straight to the pixels the screen shows.
    const qreal dRatio = m_pWidget->devicePixelRatioF();
    const int w = qRound(m_pWidget->width() * dRatio);
    const int h = qRound(m_pWidget->height() * dRatio);
    if (dRatio != 1.0)
        painter.setWorldTransform(QTransform::fromScale(1.0 / dRatio, 1.0 / dRatio));
    // The picture is opaque: copied onto the widget, not blended.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (rcPart.width() == w && rcPart.height() == h) {
        painter.drawImage(QPoint(0, 0), output, rcPart); // 1:1, no scaling at all
        return;
    }
    if (w <= rcPart.width() && h <= rcPart.height()) {
        // Shown smaller: area-averaged, so thin strokes and small print stay.
        const QImage part = rcPart == output.rect()
                                ? output
                                : QImage(output.constScanLine(rcPart.y()) + rcPart.x() * 4, rcPart.width(),
                                         rcPart.height(), output.bytesPerLine(), output.format());
        if (m_scaler.Scale(part, w, h, m_imgView)) {
            painter.drawImage(QPoint(0, 0), m_imgView);
            return;
        }
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, 0, w, h), output, rcPart);
}

bool QTRender::RenderOutput()
{
    if (!m_remark.HasLayer())
        return false;
    const int s = BeginOutput();
    ComposeInto(s);
    EndOutput();
    HandOutput(s);
    return true;
}

void QTRender::HandOutput(int nSlot)
{
    if (m_fnSink)
        m_fnSink(m_imgOutput[nSlot], m_llOutputTime[nSlot]);
}

void QTRender::SetOutputSink(OutputSink fnSink, std::function<bool()> fnWantedUnshown)
{
    m_fnSink = std::move(fnSink);
    m_fnWantedUnshown = std::move(fnWantedUnshown);
}

int QTRender::BeginOutput()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPainting = true;
    return m_nOutputIndex;
}

void QTRender::EndOutput()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bPainting = false;
    m_nLastDone = m_nOutputIndex;
}

void QTRender::TakeUnsharedFrameBuffer()
{
    if (m_imgFrame.isNull() || m_imgFrame.isDetached())
        return;
    // An output slot (or a reader of one) still shows the current buffer:
    // park it and take a spare that nobody holds any more. With every spare
    // held, the copy allocates a fresh buffer.
    for (QImage& spare : m_imgSpareFrames) {
        if (spare.isNull() || spare.isDetached()) {
            std::swap(spare, m_imgFrame);
            return;
        }
    }
}

void QTRender::ComposeInto(int nSlot)
{
    m_llOutputTime[nSlot] = m_llFrameTime; // handed out with the slot's pixels
    // The slot lets go of its picture first, so that its composer reuses the
    // buffer in place unless a reader still holds it.
    m_imgOutput[nSlot] = QImage();
    m_imgOutput[nSlot] =
        m_composer[nSlot].Compose(m_imgFrame, QSize(m_nImageWidth, m_nImageHeight), m_remark, Effects());
}

PictureEffects QTRender::Effects() const
{
    PictureEffects effects;
    effects.nAngle = m_nRotateAngle;
    effects.bMirror = m_bMirror;
    effects.bMosaic = m_bMosaic;
    effects.rcCrop = m_rcCrop;
    return effects;
}

namespace {
// Each reading thread gets its own reference to the slot's pixels, held
// until its next call. A paint writes a slot in place only while nobody
// else holds its pixels (otherwise it takes a fresh buffer), so a reader
// is safe even when another reader (a snapshot during a recording) moved
// the next paint onto its slot, or a rotation changed the slot's size.
thread_local QImage t_imgHanded;
thread_local int64_t t_llHandedTime = -1;
} // namespace

const QImage* QTRender::GetOutputPixmap()
{
    // Outside a paint the reader gets the newest finished slot, however often
    // it asks between two paints (a recorder sampling faster than the view
    // paints, or a frozen picture, must never step back to the older slot),
    // and the next paint is moved off that slot. During a paint it gets the
    // slot not being written.
    std::lock_guard<std::mutex> lock(m_mutex);
    int nSlot = 1 - m_nOutputIndex;
    if (!m_bPainting) {
        nSlot = m_nLastDone >= 0 ? m_nLastDone : m_nOutputIndex;
        if (m_nOutputIndex == nSlot)
            m_nOutputIndex = 1 - nSlot;
    }
    t_imgHanded = m_imgOutput[nSlot];
    t_llHandedTime = m_llOutputTime[nSlot];
    return &t_imgHanded;
}

int64_t QTRender::GetOutputTime()
{
    return t_llHandedTime;
}

void QTRender::SetFontSize(int nPointSize)
{
    m_remark.SetFontSize(nPointSize);
}

void QTRender::SetTextColor(const QColor& crColor)
{
    m_remark.SetTextColor(crColor);
}

void QTRender::DrawText(int x, int y, const QString& strText)
{
    m_remark.DrawText(x, y, strText);
}

void QTRender::ClearRemarks()
{
    m_remark.ClearRemarks();
}

void QTRender::Release()
{
    delete this;
}

void QTRender::SetMosaic(bool bOn)
{
    m_bMosaic = bOn;
    RequestRepaint();
}

void QTRender::SetMirror(bool bOn)
{
    m_bMirror = bOn;
    RequestRepaint();
}

void QTRender::SetCrop(const QRectF& rcFraction)
{
    if (rcFraction == m_rcCrop)
        return;
    m_rcCrop = rcFraction;
    RequestRepaint();
}

void QTRender::RequestRepaint()
{
    if (!m_pWidget)
        return;
    m_pWidget->update();
    // No paint comes while the display is not on the screen: the output is
    // composed here for a sink that wants it, once per pass of the event loop.
    if (m_bComposePending || !m_fnWantedUnshown || IsShown() || !m_fnWantedUnshown())
        return;
    m_bComposePending = true;
    QMetaObject::invokeMethod(
        m_pWidget,
        [this] {
            m_bComposePending = false;
            if (!IsShown())
                RenderOutput();
        },
        Qt::QueuedConnection);
}

bool QTRender::IsShown() const
{
    const QWindow* pWindow = m_pWidget->window()->windowHandle();
    return m_pWidget->isVisible() && pWindow && pWindow->isExposed();
}
