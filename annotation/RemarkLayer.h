#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QString>

class QPainter;
class QWidget;

// The remark state behind the renderer: a transparent layer the size of the
// picture holding the committed remarks, the points of the shape being drawn,
// the pens, the text font and colour, and the emphasize/shade rectangle.
// The renderer (QTRender) owns one and forwards its remark operations to it.
// All coordinates are picture pixels of the unrotated, unmirrored picture.
// GUI thread only.
class RemarkLayer
{
public:
    RemarkLayer();

    // The display widget: repaints are requested on it, its cursor and mouse
    // tracking follow the emphasize/shade rectangle. May stay null (tests).
    void SetWidget(QWidget* pWidget);

    // A picture of a new size arrived: replace the layer by a transparent one
    // of that size, discarding every remark.
    void Reset(int nWidth, int nHeight);
    // False until the first picture arrived; mouse operations do nothing then.
    bool HasLayer() const;
    // The committed remarks (ARGB32 premultiplied, transparent where empty).
    const QImage& Layer() const;

    // Draws the layer over the picture already in the painter's device, then
    // the live preview of the shape being drawn and the emphasize/shade
    // overlay, all at picture resolution.
    void Compose(QPainter& painter) const;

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

    // The eraser's outline pen (set when the renderer is attached to its widget).
    void SetEraserPen(const QPen& pen);

private:
    void RequestRepaint() const;

    QWidget* m_pWidget = nullptr;
    QImage m_imgLayer;
    QPen m_penRemark;
    QPen m_penEraser;
    bool m_bPressed = false;
    int m_nRemarkType = 0;
    QPoint m_ptRemark[4];
    int m_nPointCount = 0;
    QFont m_fontText;
    QColor m_crText;
};
