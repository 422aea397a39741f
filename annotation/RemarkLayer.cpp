// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "annotation/RemarkLayer.h"

#include "annotation/ShapeGeometryQt.h"
#include "annotation/ShapePainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

using ShapeGeometry::Rect;
using ShapeGeometryQt::ToPoint;
using ShapeGeometryQt::ToQRect;

namespace {

bool IsSpotOperation(int nType)
{
    return nType == RemarkLayer::OpEmphasize || nType == RemarkLayer::OpShade;
}

} // namespace

RemarkLayer::RemarkLayer()
    : m_penRemark(QColor(255, 255, 0), 2)
    , m_penEraser(QColor(255, 0, 0), 2)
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
    // The canvas comes first because the history copies its new, empty image as the state to
    // compare with.
    m_canvas.Reset(nWidth, nHeight);
    m_history.Reset(m_canvas.Image());
    NotifyHistory();
}

RemarkLayer::Sheet RemarkLayer::TakeSheet()
{
    // The canvas and history are copied out before Reset empties both. A null canvas has size 0 by
    // 0, so Reset leaves it null.
    Sheet sheet {m_canvas, m_history};
    const QSize size = m_canvas.Image().size();
    Reset(size.width(), size.height());
    return sheet;
}

bool RemarkLayer::PutSheet(Sheet sheet)
{
    // Refused during a press as well: a doodle in progress has already put segments into the
    // canvas, and swapping it would split the stroke between two sheets.
    if (sheet.canvas.IsNull() || m_bPressed || sheet.canvas.Image().size() != m_canvas.Image().size())
        return false;
    m_canvas = std::move(sheet.canvas);
    m_history = std::move(sheet.history);
    RequestRepaint();
    NotifyHistory();
    return true;
}

bool RemarkLayer::HasLayer() const
{
    return !m_canvas.IsNull();
}

const QImage& RemarkLayer::Layer() const
{
    return m_canvas.Image();
}

void RemarkLayer::Compose(QPainter& painter) const
{
    // This also covers a null canvas, so nothing below runs without a layer.
    if (!HasOverlay())
        return;
    painter.save();
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Only the part of the layer that holds something is blended.
    m_canvas.Compose(painter);
    if (HasPreview())
        DrawCurrentShape(painter);
    painter.restore();
}

bool RemarkLayer::HasPreview() const
{
    // The spotlight counts as a preview even with no button pressed, because it is drawn over the
    // picture at each Compose and never committed to the canvas.
    return (m_bPressed && m_nPointCount != 0) || m_spot.IsSet();
}

bool RemarkLayer::HasOverlay() const
{
    return !m_canvas.IsNull() && (!m_canvas.DrawnRect().isEmpty() || HasPreview());
}

QRect RemarkLayer::DrawnRect() const
{
    return m_canvas.DrawnRect();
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
    // Read before Remove, since afterwards it would be unknown whether a rectangle was on screen
    // and has to be repainted away.
    const bool bHadSpot = m_spot.IsSet();
    m_spot.Remove();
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
    if (m_canvas.IsNull())
        return;
    // With a rectangle already placed, a press starts a resize rather than a new drag, so no start
    // point is stored; MouseMove then passes the positions to the spotlight.
    if (!(IsSpotOperation(m_nRemarkType) && m_spot.IsSet())) {
        m_ptRemark[0] = QPoint(x, y);
        m_nPointCount = 1;
    }
    m_bPressed = true;
}

// A doodle gathers four points for one cubic curve, and the last of them starts the next, so the
// segments join. A press at P0 and moves to P1, P2 and P3 draw the first curve; P3 to P6 make the
// second. The other tools keep the press point and overwrite the second point with each move.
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

// Paints straight into the canvas while the button is still down. The undo step is recorded at the
// release, so the whole stroke is taken back at once.
void RemarkLayer::DrawDoodleSegment()
{
    QPainterPath path(m_ptRemark[0]);
    path.cubicTo(m_ptRemark[1], m_ptRemark[2], m_ptRemark[3]);
    {
        QPainter painter(&m_canvas.Image());
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(m_penRemark);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    // The curve's own bounds (not those of its control points), widened by
    // half the pen and two pixels for antialiased edges.
    const int nMargin = int(std::ceil(m_penRemark.widthF() / 2)) + 2;
    // A pen 2 wide gives a margin of 1 + 2 = 3 pixels on each side.
    m_canvas.MarkDrawn(path.boundingRect().toAlignedRect().adjusted(-nMargin, -nMargin, nMargin, nMargin));
}

void RemarkLayer::MouseMove(int x, int y, bool bPressed)
{
    if (m_canvas.IsNull())
        return;
    if (!bPressed) {
        if (m_spot.IsSet())
            ReportCursorZone(m_spot.Hover(x, y, PicturePixelsPerScreenPixel()));
        return;
    }
    // A stroke whose press arrived before the first picture is not ours.
    if (!m_bPressed)
        return;
    // An existing rectangle takes the drag, so no remark point is added.
    if (m_spot.IsSet()) {
        m_spot.Resize(x, y);
        RequestRepaint();
        return;
    }
    AddRemarkPoint(x, y);
}

// Lets Hover relate distances on the screen to picture pixels. A 1920 by 1080 picture turned into
// a 540 by 960 display gives 1920 / 960 = 2. Without a usable display size the scale is 1.
double RemarkLayer::PicturePixelsPerScreenPixel() const
{
    if (!m_display.size || m_canvas.IsNull())
        return 1.0;
    // The display shows the whole (possibly turned) picture with its aspect
    // ratio, so the longer sides correspond whatever the turn.
    const QSize szDisplay = m_display.size();
    const int nWidgetSide = std::max(szDisplay.width(), szDisplay.height());
    if (nWidgetSide <= 0)
        return 1.0;
    const QImage& image = m_canvas.Image();
    return double(std::max(image.width(), image.height())) / double(nWidgetSide);
}

void RemarkLayer::MouseRelease(int x, int y)
{
    if (m_canvas.IsNull() || !m_bPressed)
        return;
    m_bPressed = false;
    // The release position is the final point, and must be in place before DragRect or the shape
    // is used below.
    AddRemarkPoint(x, y);

    switch (m_nRemarkType) {
    case OpEraser:
        m_canvas.Erase(ToQRect(DragRect()));
        break;
    case OpEmphasize:
    case OpShade:
        // After a resize the rectangle is already set, so the points of this drag are not used to
        // place another. Tracking goes on only when Place succeeds, so that moves without a button
        // reach Hover.
        if (!m_spot.IsSet() && m_spot.Place(DragRect()))
            SetMouseTracking(true);
        break;
    default:
        // Commits with the same routine that draws the preview. Draw calls it twice, once to
        // record the bounds and once on the image, so it must have no side effects.
        m_canvas.Draw([this](QPainter& painter) { DrawCurrentShape(painter); });
        break;
    }
    // The spotlight tools leave the canvas untouched and so have no undo step.
    if (!IsSpotOperation(m_nRemarkType))
        RecordStep();

    // Reset only after the drawing above, because DrawCurrentShape needs a count of 2.
    m_nPointCount = 0;
    RequestRepaint();
    ReportCursorZone(ShapeGeometry::kZoneNone);
}

// Valid once two points are stored. The drag may run in any direction: from (50, 80) to (20, 30)
// gives left 20, top 30, right 50 and bottom 80.
Rect RemarkLayer::DragRect() const
{
    return ShapeGeometry::NormalizedRect(ToPoint(m_ptRemark[0]), ToPoint(m_ptRemark[1]));
}

void RemarkLayer::DrawCurrentShape(QPainter& painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    // A press without a move has one point only, so nothing is previewed for it yet.
    const bool bTwoPoints = m_nPointCount == 2;
    if (IsSpotOperation(m_nRemarkType)) {
        if (m_spot.IsSet())
            m_spot.Draw(painter, m_canvas.Image().size(), m_nRemarkType == OpEmphasize);
        else if (bTwoPoints)
            m_spot.DrawOutline(painter, DragRect());
    } else if (bTwoPoints) {
        ShapePainter::Draw(painter, m_nRemarkType, m_ptRemark[0], m_ptRemark[1], m_penRemark, m_penEraser);
    }
}

void RemarkLayer::SetPen(const QPen& pen)
{
    m_penRemark = pen;
}

void RemarkLayer::SetFontSize(int nPointSize)
{
    // QFont accepts only point sizes above zero; other values keep the current size.
    if (nPointSize > 0)
        m_fontText.setPointSize(nPointSize);
}

void RemarkLayer::SetTextColor(const QColor& crColor)
{
    m_crText = crColor;
}

void RemarkLayer::DrawText(int x, int y, const QString& strText)
{
    if (m_canvas.IsNull())
        return;
    const QRect rcBox(x, y, kTextBoxSize, kTextBoxSize);
    QRect rcText;
    {
        QPainter painter(&m_canvas.Image());
        painter.setFont(m_fontText);
        painter.setPen(QPen(m_crText));
        // rcText receives the bounds of the laid-out text, which can exceed the box when the text
        // is too long.
        painter.drawText(rcBox, Qt::AlignLeft | Qt::AlignTop, strText, &rcText);
    }
    // The text's own bounds, clipped to its box, with a pixel for antialiasing.
    m_canvas.MarkDrawn(rcText.adjusted(-1, -1, 1, 1) & rcBox.adjusted(-1, -1, 1, 1));
    RecordStep();
    RequestRepaint();
}

void RemarkLayer::ClearRemarks()
{
    if (m_canvas.IsNull())
        return;
    m_canvas.Clear();
    // Clearing is a step like the others, so Undo brings the remarks back. On an empty canvas no
    // pixel differs and no step is added.
    RecordStep();
    RequestRepaint();
}

void RemarkLayer::RecordStep()
{
    // The listener is told only when a step was added, since otherwise neither CanUndo nor CanRedo
    // has changed.
    if (m_history.Record(m_canvas.Image()))
        NotifyHistory();
}

void RemarkLayer::NotifyHistory() const
{
    if (m_fnHistoryChanged)
        m_fnHistoryChanged();
}

bool RemarkLayer::Undo()
{
    // The history call comes last because it changes the layer, which must not happen while a
    // stroke is being drawn.
    if (m_canvas.IsNull() || m_bPressed || !m_history.Undo(m_canvas.Image()))
        return false;
    // The history wrote the pixels behind the canvas's back, and the drawn part may have grown or
    // shrunk. Compose would otherwise blend a stale rectangle.
    m_canvas.RecomputeDrawnRect();
    NotifyHistory();
    RequestRepaint();
    return true;
}

bool RemarkLayer::Redo()
{
    if (m_canvas.IsNull() || m_bPressed || !m_history.Redo(m_canvas.Image()))
        return false;
    m_canvas.RecomputeDrawnRect();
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
    // SetDarkness stands first so that the value is stored even when there is no rectangle; the
    // repaint needs both.
    if (m_spot.SetDarkness(nPercent) && m_spot.IsSet())
        RequestRepaint();
}

void RemarkLayer::SetEraserPen(const QPen& pen)
{
    m_penEraser = pen;
}

bool RemarkLayer::HasSpot() const
{
    return m_spot.IsSet();
}

Rect RemarkLayer::SpotRect() const
{
    return m_spot.Area();
}

void RemarkLayer::RequestRepaint() const
{
    // Calling an empty std::function throws, so each optional callback is tested first.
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
