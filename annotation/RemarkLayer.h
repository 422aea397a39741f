// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "annotation/RemarkCanvas.h"
#include "annotation/RemarkHistory.h"
#include "annotation/ShapeGeometry.h"
#include "annotation/Spotlight.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QPainter;

// The remark state behind the renderer: turns the mouse into remarks on its
// canvas (the committed remarks), the shape being drawn, and the
// emphasize/shade spotlight; keeps the pens, the text font and colour, and
// the undo history. The renderer (QTRender) owns one and forwards its remark
// operations to it.
// All coordinates are picture pixels of the unrotated, unmirrored picture.
// GUI thread only.
class RemarkLayer
{
public:
    // Remark operation codes chosen in the tool box.
    enum Operation {
        OpNone = 0,
        OpLine = 1,
        OpDoodle = 2,
        OpArrow = 3,
        OpTriangle = 4,
        OpRectangle = 5,
        OpDiamond = 6,
        OpEllipse = 7,
        OpText = 8,
        OpEraser = 9,
        OpClearAll = 10,
        OpEmphasize = 11,
        OpShade = 12,
    };

    // Size of the box the remark text is laid out in, in picture pixels; the
    // display's text box has the same size in widget pixels.
    static constexpr int kTextBoxSize = 300;

    RemarkLayer();

    // What the layer needs of the display that shows it, given by the view.
    struct Display
    {
        std::function<QSize()> size;          // in screen pixels
        std::function<void()> repaint;        // asks for a repaint
        std::function<void(bool)> trackMouse; // moves without a button reported or not
    };
    // The display: repaints are requested on it, its mouse tracking follows
    // the emphasize/shade rectangle. May stay unset (tests).
    void SetDisplay(Display display);
    // Called with the edge zone of the emphasize/shade rectangle whose resize
    // cursor the display should show (kZoneNone: the plain arrow): on a move
    // without a button over the rectangle, at the end of a drag, and when the
    // rectangle goes. The display picks the cursor.
    void SetCursorZoneHandler(std::function<void(ShapeGeometry::Zone)> fnHandler);

    // A picture of a new size arrived: replace the layer by a transparent one
    // of that size, discarding every remark. The emphasize/shade rectangle stays.
    void Reset(int nWidth, int nHeight);
    // False until the first picture arrived; mouse operations do nothing then.
    bool HasLayer() const;

    // The committed remarks of one picture with their undo history, taken
    // out while another picture is shown and put back when it returns.
    struct Sheet
    {
        RemarkCanvas canvas;
        RemarkHistory history;
    };
    // Takes the remarks out, leaving an empty layer of the same size.
    Sheet TakeSheet();
    // Puts remarks taken earlier back. False (and nothing changed) when the
    // sheet is empty or not of the layer's size.
    bool PutSheet(Sheet sheet);
    // The committed remarks (ARGB32 premultiplied, transparent where empty).
    const QImage& Layer() const;

    // Draws the layer over the picture already in the painter's device, then
    // the live preview of the shape being drawn and the emphasize/shade
    // overlay, all at picture resolution. The painter's state is restored.
    // Only the drawn part of the layer is blended; nothing at all when
    // HasOverlay() is false.
    void Compose(QPainter& painter) const;
    // True when Compose would draw anything: the layer holds remarks, a
    // shape is being drawn, or the emphasize/shade rectangle exists.
    bool HasOverlay() const;
    // The part of the layer that holds remarks (empty when none). It may be
    // a little larger than the drawn pixels, never smaller.
    QRect DrawnRect() const;

    // The renderer's remark operations.
    int GetRemarkType() const;
    void SetRemarkType(int nType);
    void MousePress(int x, int y);
    void MouseRelease(int x, int y);
    void MouseMove(int x, int y, bool bPressed);
    void SetPen(const QPen& pen);
    void SetFontSize(int nPointSize);
    void SetTextColor(const QColor& crColor);
    void DrawText(int x, int y, const QString& strText);
    void ClearRemarks();

    // Undo and redo of completed operations (a shape, a doodle stroke, a
    // text, an erase, an erase-all). Nothing happens while a stroke is being
    // drawn. The history starts afresh whenever the layer is recreated.
    bool Undo();
    bool Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    const RemarkHistory& History() const { return m_history; }
    // Called whenever CanUndo or CanRedo may have changed.
    void SetHistoryListener(std::function<void()> fnChanged);

    // How dark the emphasize/shade overlay is, 0 (not at all) to 100 (black,
    // the default); values outside are clamped.
    void SetSpotDarkness(int nPercent);
    int SpotDarkness() const { return m_spot.Darkness(); }

    // The eraser's outline pen (set when the renderer is attached to its widget).
    void SetEraserPen(const QPen& pen);

    // The emphasize/shade rectangle: whether it exists, and its current edges
    // (right and bottom exclusive).
    bool HasSpot() const;
    ShapeGeometry::Rect SpotRect() const;

private:
    bool HasPreview() const;
    void AddRemarkPoint(int x, int y);
    void DrawDoodleSegment();
    // The shape being drawn, or the spotlight.
    void DrawCurrentShape(QPainter& painter) const;
    // How many picture pixels one screen pixel of the display widget covers.
    double PicturePixelsPerScreenPixel() const;
    ShapeGeometry::Rect DragRect() const;
    void RequestRepaint() const;
    // Records the operation just completed as one undo step.
    void RecordStep();
    void NotifyHistory() const;
    void ReportCursorZone(ShapeGeometry::Zone eZone) const;
    void SetMouseTracking(bool bOn) const;

    Display m_display;
    std::function<void(ShapeGeometry::Zone)> m_fnCursorZone;
    RemarkCanvas m_canvas;
    QPen m_penRemark;
    QPen m_penEraser;
    bool m_bPressed = false;
    int m_nRemarkType = OpNone;
    QPoint m_ptRemark[4];
    int m_nPointCount = 0;
    QFont m_fontText;
    QColor m_crText;
    Spotlight m_spot;
    RemarkHistory m_history;
    std::function<void()> m_fnHistoryChanged;
};
