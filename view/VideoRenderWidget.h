// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "view/Orientation.h"

#include <QPoint>
#include <QWidget>

class IVideoRender;
class QTRender;
class QTextEdit;
class RemarkLayer;

// The widget the picture and its annotations appear on. Its renderer does
// all drawing; the widget maps mouse positions back to picture coordinates
// (undoing the display scale, the rotation and the mirror) and hosts the text
// box in which the text of a text annotation is typed. GUI thread only.
class VideoRenderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideoRenderWidget(QWidget* parent = nullptr);
    ~VideoRenderWidget() override;

    // A new frame; szPicture is the camera picture's full size when the
    // frame was decoded smaller (empty: the frame's own). Mouse positions map
    // to pixels of the full picture.
    bool SetImage(const QImage& image, int64_t llCaptureUs = -1, const QSize& szPicture = QSize());
    // Composes the output picture now, without waiting for the next paint.
    bool RenderOutput();
    void SetRotation(int nAngle);
    void SetPen(const QPen& pen);
    void ClearRemarks();
    void SetTextColor(const QColor& crColor);
    // Draws the typed text at the picture point where the text box opened.
    void CommitText();
    // Widget point to point of the unrotated, unmirrored picture.
    QPoint MapToImage(const QPoint& pt) const;
    // A distance on the widget as a distance on the unrotated, unmirrored picture.
    QPoint MapDeltaToImage(const QPoint& ptDelta) const;

    // Set by the video view when it mirrors in software.
    void SetMirrorFlag(bool bMirror) { m_orientation = Orientation(m_orientation.Angle(), bMirror); }
    bool IsMirrored() const { return m_orientation.IsMirrored(); }
    int GetRotation() const { return m_orientation.Angle(); }
    // The part of the rotated picture shown: origin and size.
    QRect SourceRect() const { return QRect(m_rcSource[0], m_rcSource[1], m_rcSource[2], m_rcSource[3]); }
    IVideoRender* GetRender() const;
    // The renderer itself: it composes the picture for the picture pipeline.
    QTRender* Renderer() const;
    // The picture shown, as given to SetImage (before remarks and effects).
    QImage Picture() const;
    // The full size of the picture: Picture()'s own, or the camera's when
    // the picture on screen was decoded smaller.
    QSize PictureSize() const { return QSize(m_nImageWidth, m_nImageHeight); }
    // The remark state of the renderer (undo, redo, emphasize darkness).
    RemarkLayer& Remarks() const;
    QTextEdit* GetTextEdit() const { return m_pTextEdit; }

    Q_INVOKABLE bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

signals:
    // A drag with the middle button (panning the digital zoom) began, and how
    // far it has moved the mouse since, on the unrotated, unmirrored picture.
    void PanStarted();
    void PanDragged(const QPoint& ptPictureDelta);
    // The middle button was let go.
    void PanEnded();
    // A left double-click on the picture while the current remark tool draws
    // nothing (no tool, or emphasize or shade): the view toggles full screen.
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;

private:
    void ResetSourceRect();

    QTextEdit* m_pTextEdit = nullptr;
    int m_nTextX = 0;
    int m_nTextY = 0;
    bool m_bFocusToSelf = false;
    QTRender* m_pRender = nullptr;
    int m_nWidgetWidth = 0;
    int m_nWidgetHeight = 0;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_rcSource[4] = {0, 0, 0, 0};
    bool m_bMousePressed = false;
    bool m_bPanning = false;
    QPoint m_ptPanStart;
    Orientation m_orientation;
};
