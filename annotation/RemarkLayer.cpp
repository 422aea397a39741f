// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "annotation/RemarkLayer.h"

#include <QPainter>
#include <QPainterPath>
#include <QPicture>
#include <QRect>

#include <algorithm>
#include <utility>
#include <cmath>

using ShapeGeometry::Point;
using ShapeGeometry::Rect;

namespace {

Point ToPoint(const QPoint& p)
{
    return Point{p.x(), p.y()};
}

QPoint ToQPoint(const Point& p)
{
    return QPoint(p.x, p.y);
}

// The box at (left, top) with the rectangle's width and height.
QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Resizing may carry an edge past the current opposite edge (the limits are
// those of the rectangle as first drawn); the overlay then covers the area
// between the two edges.
Rect Ordered(const Rect& r)
{
    return Rect{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

bool IsSpotOperation(int nType)
{
    return nType == RemarkLayer::OpEmphasize || nType == RemarkLayer::OpShade;
}

} // namespace

RemarkLayer::RemarkLayer()
    : m_penRemark(QColor(255, 255, 0), 2)
    , m_penEraser(QColor(255, 0, 0), 2)
    , m_penSpot(QColor(255, 0, 0), 4)
{
}

void RemarkLayer::SetDisplay(Display display)
{
    m_display = std::move(display);
}

void RemarkLayer::SetCursorZoneHandler(std::function<void(ShapeGeometry::Zone)> fnHandler)
{
    m_fnCursorZone = std::move(fnHandler);
}

void RemarkLayer::Reset(int nWidth, int nHeight)
{
    if (nWidth <= 0 || nHeight <= 0) {
        m_imgLayer = QImage();
    } else {
        m_imgLayer = QImage(nWidth, nHeight, QImage::Format_ARGB32_Premultiplied);
        m_imgLayer.fill(Qt::transparent);
    }
    m_rcDrawn = QRect();
    m_history.Reset(m_imgLayer);
    NotifyHistory();
}

bool RemarkLayer::HasLayer() const
{
    return !m_imgLayer.isNull();
}

const QImage& RemarkLayer::Layer() const
{
    return m_imgLayer;
}

void RemarkLayer::Compose(QPainter& painter) const
{
    if (m_imgLayer.isNull())
        return;
    if (!HasOverlay())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Only the part of the layer that holds something is blended.
    if (!m_rcDrawn.isEmpty())
        painter.drawImage(m_rcDrawn.topLeft(), m_imgLayer, m_rcDrawn);
    if (HasPreview())
        DrawCurrentShape(painter);
    painter.restore();
}

bool RemarkLayer::HasPreview() const
{
    return (m_bPressed && m_nPointCount != 0) || m_bSpotSet;
}

bool RemarkLayer::HasOverlay() const
{
    return !m_imgLayer.isNull() && (!m_rcDrawn.isEmpty() || HasPreview());
}

QRect RemarkLayer::DrawnRect() const
{
    return m_rcDrawn;
}

void RemarkLayer::DrawIntoLayer(const std::function<void(QPainter&)>& fnDraw)
{
    // The same drawing recorded once more, for the bounds of what it touches
    // (pen widths included); two pixels more for antialiased edges.
    QPicture record;
    {
        QPainter recorder(&record);
        fnDraw(recorder);
    }
    {
        QPainter painter(&m_imgLayer);
        fnDraw(painter);
    }
    const QRect rcRecorded = record.boundingRect();
    if (!rcRecorded.isEmpty()) // a tool that drew nothing leaves it empty
        WidenDrawnRect(rcRecorded.adjusted(-2, -2, 2, 2));
}

void RemarkLayer::WidenDrawnRect(const QRect& rc)
{
    m_rcDrawn = m_rcDrawn.united(rc & m_imgLayer.rect());
}

void RemarkLayer::RecomputeDrawnRect()
{
    // The bounds of the pixels that are not fully transparent.
    int nLeft = m_imgLayer.width(), nRight = -1, nTop = -1, nBottom = -1;
    for (int y = 0; y < m_imgLayer.height(); ++y) {
        const auto* pRow = reinterpret_cast<const QRgb*>(m_imgLayer.constScanLine(y));
        int x0 = 0;
        while (x0 < m_imgLayer.width() && pRow[x0] == 0)
            ++x0;
        if (x0 == m_imgLayer.width())
            continue;
        int x1 = m_imgLayer.width() - 1;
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

int RemarkLayer::GetRemarkType() const
{
    return m_nRemarkType;
}

void RemarkLayer::SetRemarkType(int nType)
{
    if (nType == m_nRemarkType)
        return;
    m_nRemarkType = nType;
    const bool bHadSpot = m_bSpotSet;
    m_bSpotSet = false;
    SetMouseTracking(false);
    if (bHadSpot) {
        // The overlay and any resize cursor go with the rectangle, also while
        // the picture is frozen and no new frame would repaint.
        ReportCursorZone(ShapeGeometry::kZoneNone);
        RequestRepaint();
    }
}

void RemarkLayer::MousePress(int x, int y)
{
    if (m_imgLayer.isNull())
        return;
    if (!(IsSpotOperation(m_nRemarkType) && m_bSpotSet)) {
        m_ptRemark[0] = QPoint(x, y);
        m_nPointCount = 1;
    }
    m_bPressed = true;
}

void RemarkLayer::AddRemarkPoint(int x, int y)
{
    if (m_nRemarkType == OpDoodle) {
        m_ptRemark[m_nPointCount] = QPoint(x, y);
        ++m_nPointCount;
        if (m_nPointCount == 4) {
            DrawDoodleSegment();
            m_ptRemark[0] = QPoint(x, y);
            m_nPointCount = 1;
        }
    } else {
        m_ptRemark[1] = QPoint(x, y);
        m_nPointCount = 2;
    }
    RequestRepaint();
}

void RemarkLayer::DrawDoodleSegment()
{
    QPainterPath path(m_ptRemark[0]);
    path.cubicTo(m_ptRemark[1], m_ptRemark[2], m_ptRemark[3]);
    {
        QPainter painter(&m_imgLayer);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(m_penRemark);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    // The curve's own bounds (not those of its control points), widened by
    // half the pen and two pixels for antialiased edges.
    const int nMargin = int(std::ceil(m_penRemark.widthF() / 2)) + 2;
    WidenDrawnRect(path.boundingRect().toAlignedRect().adjusted(-nMargin, -nMargin, nMargin, nMargin));
}

void RemarkLayer::MouseMove(int x, int y, bool bPressed)
{
    if (m_imgLayer.isNull())
        return;
    if (!bPressed) {
        if (m_bSpotSet) {
            m_eSpotZone = SpotZone(x, y);
            ReportCursorZone(m_eSpotZone);
        }
        return;
    }
    // A stroke whose press arrived before the first picture is not ours.
    if (!m_bPressed)
        return;
    if (m_bSpotSet) {
        ResizeSpot(x, y);
        RequestRepaint();
        return;
    }
    AddRemarkPoint(x, y);
}

double RemarkLayer::PicturePixelsPerScreenPixel() const
{
    if (!m_display.size || m_imgLayer.isNull())
        return 1.0;
    // The display shows the whole (possibly turned) picture with its aspect
    // ratio, so the longer sides correspond whatever the turn.
    const QSize szDisplay = m_display.size();
    const int nWidgetSide = std::max(szDisplay.width(), szDisplay.height());
    if (nWidgetSide <= 0)
        return 1.0;
    return double(std::max(m_imgLayer.width(), m_imgLayer.height())) / double(nWidgetSide);
}

ShapeGeometry::Zone RemarkLayer::SpotZone(int x, int y) const
{
    // The bands beside the edges are three pixels wide on the screen. On a
    // picture shown smaller than its size, rectangle and point are measured
    // in screen pixels, else three picture pixels could be less than one
    // screen pixel; a picture shown larger keeps its three picture pixels.
    const double s = PicturePixelsPerScreenPixel();
    if (s <= 1.0)
        return ShapeGeometry::EdgeZone(m_rcSpot, Point{x, y});
    auto screen = [s](int v) { return static_cast<int>(std::floor(v / s)); };
    const Rect r{screen(m_rcSpot.left), screen(m_rcSpot.top), screen(m_rcSpot.right), screen(m_rcSpot.bottom)};
    return ShapeGeometry::EdgeZone(r, Point{screen(x), screen(y)});
}

void RemarkLayer::ResizeSpot(int x, int y)
{
    const Rect& o = m_rcSpotOrigin;
    using namespace ShapeGeometry;
    const Zone z = m_eSpotZone;
    const bool bLeft = z == kZoneLeft || z == kZoneTopLeft || z == kZoneBottomLeft;
    const bool bRight = z == kZoneRight || z == kZoneTopRight || z == kZoneBottomRight;
    const bool bTop = z == kZoneTop || z == kZoneTopLeft || z == kZoneTopRight;
    const bool bBottom = z == kZoneBottom || z == kZoneBottomLeft || z == kZoneBottomRight;
    if (bLeft && x < o.right)
        m_rcSpot.left = x;
    if (bRight && x > o.left)
        m_rcSpot.right = x;
    if (bTop && y < o.bottom)
        m_rcSpot.top = y;
    if (bBottom && y > o.top)
        m_rcSpot.bottom = y;
}

void RemarkLayer::MouseRelease(int x, int y)
{
    if (m_imgLayer.isNull() || !m_bPressed)
        return;
    m_bPressed = false;
    AddRemarkPoint(x, y);

    switch (m_nRemarkType) {
    case OpEraser: {
        {
            QPainter painter(&m_imgLayer);
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillRect(ToQRect(DragRect()), Qt::transparent);
        }
        if (m_rcDrawn.intersects(ToQRect(DragRect())))
            RecomputeDrawnRect();
        break;
    }
    case OpEmphasize:
    case OpShade:
        if (!m_bSpotSet) {
            m_rcSpot = DragRect();
            if (!ShapeGeometry::IsEmptyRect(m_rcSpot)) {
                m_rcSpotOrigin = m_rcSpot;
                m_eSpotZone = ShapeGeometry::kZoneNone;
                SetMouseTracking(true);
                m_bSpotSet = true;
            }
        }
        break;
    default:
        DrawIntoLayer([this](QPainter& painter) { DrawCurrentShape(painter); });
        break;
    }
    if (!IsSpotOperation(m_nRemarkType))
        RecordStep();

    m_nPointCount = 0;
    RequestRepaint();
    ReportCursorZone(ShapeGeometry::kZoneNone);
}

Rect RemarkLayer::DragRect() const
{
    return ShapeGeometry::NormalizedRect(ToPoint(m_ptRemark[0]), ToPoint(m_ptRemark[1]));
}

void RemarkLayer::DrawCurrentShape(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    const bool bTwoPoints = m_nPointCount == 2;
    const Point p0 = ToPoint(m_ptRemark[0]);
    const Point p1 = ToPoint(m_ptRemark[1]);

    switch (m_nRemarkType) {
    case OpLine:
        if (bTwoPoints) {
            painter.setPen(m_penRemark);
            painter.drawLine(m_ptRemark[0], m_ptRemark[1]);
        }
        break;
    case OpArrow:
        if (bTwoPoints) {
            painter.setPen(m_penRemark);
            const auto pts = ShapeGeometry::ArrowPolygon(p0, p1);
            for (size_t i = 0; i < pts.size(); ++i)
                painter.drawLine(ToQPoint(pts[i]), ToQPoint(pts[(i + 1) % pts.size()]));
        }
        break;
    case OpTriangle:
        if (bTwoPoints) {
            painter.setPen(m_penRemark);
            const auto base = ShapeGeometry::TrianglePoints(p0, p1);
            painter.drawLine(m_ptRemark[0], ToQPoint(base[0]));
            painter.drawLine(ToQPoint(base[0]), ToQPoint(base[1]));
            painter.drawLine(ToQPoint(base[1]), m_ptRemark[0]);
        }
        break;
    case OpRectangle:
        if (bTwoPoints) {
            painter.setPen(m_penRemark);
            painter.drawRect(ToQRect(DragRect()));
        }
        break;
    case OpDiamond:
        if (bTwoPoints) {
            painter.setPen(m_penRemark);
            for (const auto& line : ShapeGeometry::DiamondLines(p0, p1))
                painter.drawLine(ToQPoint(line.from), ToQPoint(line.to));
        }
        break;
    case OpEllipse:
        if (bTwoPoints) {
            painter.setPen(m_penRemark);
            painter.drawEllipse(ToQRect(DragRect()));
        }
        break;
    case OpEraser:
        if (bTwoPoints) {
            painter.setPen(m_penEraser);
            painter.drawRect(ToQRect(DragRect()));
        }
        break;
    case OpEmphasize:
    case OpShade:
        if (m_bSpotSet || bTwoPoints) {
            painter.setPen(m_penSpot);
            DrawSpot(painter);
        }
        break;
    default:
        break;
    }
}

void RemarkLayer::DrawSpot(QPainter& painter) const
{
    if (!m_bSpotSet) {
        painter.drawRect(ToQRect(DragRect()));
        return;
    }
    const int w = m_imgLayer.width();
    const int h = m_imgLayer.height();
    const Rect l = Ordered(m_rcSpot);
    // Black at full darkness; lighter settings let the picture show through.
    const QColor dim(0, 0, 0, (m_nSpotDarkness * 255 + 50) / 100);
    auto fill = [&](int x, int y, int cx, int cy) {
        if (cx > 0 && cy > 0)
            painter.fillRect(QRect(x, y, cx, cy), dim);
    };
    if (m_nRemarkType == OpEmphasize) {
        fill(0, 0, l.left, h);
        fill(l.right, 0, w - l.right, h);
        fill(l.left, 0, l.right - l.left, l.top);
        fill(l.left, l.bottom, l.right - l.left, h - l.bottom);
    } else {
        fill(l.left, l.top, l.right - l.left, l.bottom - l.top);
    }
    painter.drawRect(ToQRect(l));
}

void RemarkLayer::SetPen(const QPen& pen)
{
    m_penRemark = pen;
}

void RemarkLayer::SetFontSize(int nPointSize)
{
    if (nPointSize > 0)
        m_fontText.setPointSize(nPointSize);
}

void RemarkLayer::SetTextColor(const QColor& crColor)
{
    m_crText = crColor;
}

void RemarkLayer::DrawText(int x, int y, const QString& strText)
{
    if (m_imgLayer.isNull())
        return;
    QRect rcText;
    {
        QPainter painter(&m_imgLayer);
        painter.setFont(m_fontText);
        painter.setPen(QPen(m_crText));
        painter.drawText(QRect(x, y, kTextBoxSize, kTextBoxSize), Qt::AlignLeft | Qt::AlignTop, strText, &rcText);
    }
    // The text's own bounds, clipped to its box, with a pixel for antialiasing.
    WidenDrawnRect(rcText.adjusted(-1, -1, 1, 1) & QRect(x, y, kTextBoxSize, kTextBoxSize).adjusted(-1, -1, 1, 1));
    RecordStep();
    RequestRepaint();
}

void RemarkLayer::ClearRemarks()
{
    if (m_imgLayer.isNull())
        return;
    m_imgLayer.fill(Qt::transparent);
    m_rcDrawn = QRect();
    RecordStep();
    RequestRepaint();
}

void RemarkLayer::RecordStep()
{
    if (m_history.Record(m_imgLayer))
        NotifyHistory();
}

void RemarkLayer::NotifyHistory() const
{
    if (m_fnHistoryChanged)
        m_fnHistoryChanged();
}

bool RemarkLayer::Undo()
{
    if (m_imgLayer.isNull() || m_bPressed || !m_history.Undo(m_imgLayer))
        return false;
    RecomputeDrawnRect();
    NotifyHistory();
    RequestRepaint();
    return true;
}

bool RemarkLayer::Redo()
{
    if (m_imgLayer.isNull() || m_bPressed || !m_history.Redo(m_imgLayer))
        return false;
    RecomputeDrawnRect();
    NotifyHistory();
    RequestRepaint();
    return true;
}

bool RemarkLayer::CanUndo() const
{
    return m_history.CanUndo();
}

bool RemarkLayer::CanRedo() const
{
    return m_history.CanRedo();
}

void RemarkLayer::SetHistoryListener(std::function<void()> fnChanged)
{
    m_fnHistoryChanged = std::move(fnChanged);
}

void RemarkLayer::SetSpotDarkness(int nPercent)
{
    const int n = std::clamp(nPercent, 0, 100);
    if (n == m_nSpotDarkness)
        return;
    m_nSpotDarkness = n;
    if (m_bSpotSet)
        RequestRepaint();
}

void RemarkLayer::SetEraserPen(const QPen& pen)
{
    m_penEraser = pen;
}

bool RemarkLayer::HasSpot() const
{
    return m_bSpotSet;
}

Rect RemarkLayer::SpotRect() const
{
    return m_rcSpot;
}

void RemarkLayer::RequestRepaint() const
{
    if (m_display.repaint)
        m_display.repaint();
}

void RemarkLayer::ReportCursorZone(ShapeGeometry::Zone eZone) const
{
    if (m_fnCursorZone)
        m_fnCursorZone(eZone);
}

void RemarkLayer::SetMouseTracking(bool bOn) const
{
    if (m_display.trackMouse)
        m_display.trackMouse(bOn);
}
