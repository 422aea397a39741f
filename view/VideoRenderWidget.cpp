// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/VideoRenderWidget.h"

#include "annotation/RemarkLayer.h"
#include "view/QTRender.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPalette>
#include <QTextEdit>

// Shows the picture and translates mouse and text input into picture coordinates for the renderer.
// m_rcSource holds the area shown as x, y, width and height in the turned picture: paintEvent
// hands it to the renderer and MapToImage uses it for the way back, so drawing and input agree.
// Left button events go to the renderer, and the middle button pans through signals. With the text
// tool, a release opens an edit box, and its text is drawn when the box loses focus.
VideoRenderWidget::VideoRenderWidget(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_nWidgetWidth = width();
    m_nWidgetHeight = height();
    m_pRender = new QTRender;
    m_pRender->Attach(this);
    // The orientation is read on each call, so a later turn needs no new handler.
    m_pRender->SetCursorZoneHandler([this](ShapeGeometry::Zone eZone) { setCursor(m_orientation.CursorFor(eZone)); });
    m_pTextEdit = new QTextEdit(this);
    m_pTextEdit->setFixedSize(RemarkLayer::kTextBoxSize, RemarkLayer::kTextBoxSize);
    // The text is drawn without word wrap (lines end only where typed); the
    // box shows it the same way.
    m_pTextEdit->setLineWrapMode(QTextEdit::NoWrap);
    m_pTextEdit->hide();
    m_pTextEdit->installEventFilter(this);
}

VideoRenderWidget::~VideoRenderWidget()
{
    // Goes first, so that a late FocusOut of the box cannot commit text through the released
    // renderer.
    m_pTextEdit->removeEventFilter(this);
    m_pRender->Release();
    m_pRender = nullptr;
}

IVideoRender* VideoRenderWidget::GetRender() const
{
    return m_pRender;
}

QTRender* VideoRenderWidget::Renderer() const
{
    return m_pRender;
}

QImage VideoRenderWidget::Picture() const
{
    return m_pRender->Picture();
}

RemarkLayer& VideoRenderWidget::Remarks() const
{
    return m_pRender->Remarks();
}

bool VideoRenderWidget::SetImage(const QImage& image, int64_t llCaptureUs, const QSize& szPicture)
{
    // The image may hold fewer pixels than the picture it stands for: 960x540 pixels given with a
    // size of 1920x1080 keep mouse positions and remarks in 1920x1080 coordinates.
    const QSize szFull = szPicture.isEmpty() ? image.size() : szPicture;
    // Only a new size resets the area shown; pictures of equal size leave it as it is.
    if (szFull.width() != m_nImageWidth || szFull.height() != m_nImageHeight) {
        m_nImageWidth = szFull.width();
        m_nImageHeight = szFull.height();
        ResetSourceRect();
    }
    m_pRender->SetImage(image, llCaptureUs, szFull);
    return true;
}

bool VideoRenderWidget::RenderOutput()
{
    return m_pRender->RenderOutput();
}

void VideoRenderWidget::SetRotation(int nAngle)
{
    if (nAngle == m_orientation.Angle())
        return;
    // The new orientation must be in place before ResetSourceRect, which takes the shown size from
    // it. The mirror flag is carried over.
    m_orientation = Orientation(nAngle, m_orientation.IsMirrored());
    ResetSourceRect();
    m_pRender->SetRotation(nAngle);
}

void VideoRenderWidget::SetPen(const QPen& pen)
{
    m_pRender->SetPen(pen);
}

void VideoRenderWidget::ClearRemarks()
{
    m_pRender->ClearRemarks();
}

void VideoRenderWidget::SetTextColor(const QColor& crColor)
{
    m_pRender->SetTextColor(crColor);
    QPalette palette = m_pTextEdit->palette();
    palette.setBrush(QPalette::All, QPalette::Text, QBrush(crColor, Qt::SolidPattern));
    m_pTextEdit->setPalette(palette);
    m_pTextEdit->update();
}

void VideoRenderWidget::CommitText()
{
    const QString strText = m_pTextEdit->toPlainText();
    // The position was stored in picture coordinates when the box opened, so resizing the widget
    // while typing does not shift the text.
    if (!strText.isEmpty())
        m_pRender->DrawText(m_nTextX, m_nTextY, strText);
}

QPoint VideoRenderWidget::MapToImage(const QPoint& pt) const
{
    // One scale, taken from the width, serves both axes, so the widget must have the proportions
    // of the area shown. A widget 960 wide showing 1920 gives 2: the point (100, 50) becomes (200,
    // 100) plus the area's origin, and ToPicture then undoes turn and mirror. A width of 0 gives
    // scale 0 instead of a division by zero.
    const double s = m_nWidgetWidth != 0 ? double(m_rcSource[2]) / double(m_nWidgetWidth) : 0.0;
    const QPoint ptShown(int(pt.x() * s) + m_rcSource[0], int(pt.y() * s) + m_rcSource[1]);
    return m_orientation.ToPicture(ptShown, QSize(m_nImageWidth, m_nImageHeight));
}

QPoint VideoRenderWidget::MapDeltaToImage(const QPoint& ptDelta) const
{
    const QPoint ptCentre(m_nWidgetWidth / 2, m_nWidgetHeight / 2);
    // Subtracting two mapped points cancels the origin and leaves scale and orientation: at scale
    // 2, unturned and unmirrored, (10, 0) becomes (20, 0).
    return MapToImage(ptCentre + ptDelta) - MapToImage(ptCentre);
}

bool VideoRenderWidget::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == m_pTextEdit && pEvent->type() == QEvent::FocusOut) {
        CommitText();
        m_pTextEdit->hide();
        // The click that ended the typing landed on this widget; the flag keeps its release from
        // opening a new box.
        if (QApplication::focusWidget() == this)
            m_bFocusToSelf = true;
    }
    return QWidget::eventFilter(pWatched, pEvent);
}

void VideoRenderWidget::paintEvent(QPaintEvent*)
{
    m_pRender->Paint(m_rcSource[0], m_rcSource[1], m_rcSource[2], m_rcSource[3]);
}

void VideoRenderWidget::resizeEvent(QResizeEvent*)
{
    if (width() == m_nWidgetWidth && height() == m_nWidgetHeight)
        return;
    m_nWidgetWidth = width();
    m_nWidgetHeight = height();
    if (m_nImageWidth != 0 && m_nImageHeight != 0)
        ResetSourceRect();
    m_pRender->Resize();
}

void VideoRenderWidget::mousePressEvent(QMouseEvent* pEvent)
{
    // Panning and drawing exclude each other: the middle button is ignored during a stroke, and
    // the left one while panning.
    if (pEvent->button() == Qt::MiddleButton && !m_bMousePressed) {
        m_bPanning = true;
        m_ptPanStart = pEvent->pos();
        emit PanStarted();
        return;
    }
    if (pEvent->button() != Qt::LeftButton || m_bPanning)
        return;
    // Keeps moves and the release coming here when the pointer leaves the widget;
    // mouseReleaseEvent gives the mouse back.
    grabMouse();
    m_bMousePressed = true;
    const QPoint pt = MapToImage(pEvent->pos());
    m_pRender->MousePress(pt.x(), pt.y());
}

void VideoRenderWidget::mouseMoveEvent(QMouseEvent* pEvent)
{
    // PanDragged carries the whole distance since the press, not the last step, so receivers must
    // not add the values up.
    if (m_bPanning) {
        // Measured from where the drag began, so that no rounding piles up.
        emit PanDragged(MapToImage(pEvent->pos()) - MapToImage(m_ptPanStart));
        return;
    }
    const QPoint pt = MapToImage(pEvent->pos());
    m_pRender->MouseMove(pt.x(), pt.y(), m_bMousePressed);
}

void VideoRenderWidget::mouseReleaseEvent(QMouseEvent* pEvent)
{
    if (pEvent->button() == Qt::MiddleButton && m_bPanning) {
        m_bPanning = false;
        emit PanEnded();
        return;
    }
    // No press was taken, as after a double click that was emitted as DoubleClicked, so the
    // renderer gets no release either.
    if (!m_bMousePressed)
        return;
    releaseMouse();
    const QPoint pt = MapToImage(pEvent->pos());
    m_pRender->MouseRelease(pt.x(), pt.y());
    m_bMousePressed = false;
    if (m_pRender->GetRemarkType() == RemarkLayer::OpText && !m_bFocusToSelf) {
        // The box sits at the widget position, while m_nTextX and m_nTextY keep the matching
        // picture point.
        m_pTextEdit->move(pEvent->pos());
        m_nTextX = pt.x();
        m_nTextY = pt.y();
        m_pTextEdit->clear();
        m_pTextEdit->show();
        // The box needs the focus, since losing it is what commits the text.
        m_pTextEdit->setFocus(Qt::OtherFocusReason);
    }
    // Cleared on each such release, so the flag suppresses one box at most.
    m_bFocusToSelf = false;
}

void VideoRenderWidget::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    const int nType = m_pRender->GetRemarkType();
    // Emphasize and shade do not count as drawing, so a double click still emits DoubleClicked
    // with them.
    const bool bDrawing =
        nType != RemarkLayer::OpNone && nType != RemarkLayer::OpEmphasize && nType != RemarkLayer::OpShade;
    if (pEvent->button() == Qt::LeftButton && !bDrawing) {
        emit DoubleClicked();
        return;
    }
    // A drawing tool takes the second click as a press of its own.
    QWidget::mouseDoubleClickEvent(pEvent);
}

void VideoRenderWidget::ResetSourceRect()
{
    const QSize szShown = m_orientation.ShownSize(QSize(m_nImageWidth, m_nImageHeight));
    m_rcSource[0] = 0;
    m_rcSource[1] = 0;
    m_rcSource[2] = szShown.width();
    m_rcSource[3] = szShown.height();
}
