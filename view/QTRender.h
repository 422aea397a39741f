// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "annotation/RemarkLayer.h"
#include "view/AreaScaler.h"
#include "view/IVideoRender.h"
#include "view/pipeline/PictureComposer.h"

#include <QImage>
#include <QRectF>

#include <mutex>

class QPainter;
class QWidget;

// The renderer of the display widget and the composition stage of the
// picture pipeline. Composition and effects (PictureComposer) run at the
// resolution of the picture handed in, on QImages; only the final draw scales
// to the widget. A picture the camera decoded smaller (to cover every output
// that takes each picture) is composed at its own size, as the whole
// picture; each composition goes to the pipeline (the output sink), which
// gives every other output its own scale of it. The remark state and
// operations live in the RemarkLayer it owns, at the full picture's size.
//
// All operations but GetOutputPixmap run on the GUI thread.
class QTRender final : public IVideoRender
{
public:
    QTRender();

    // Binds the renderer to its display widget once. False when pWidget is
    // null or a widget is already attached.
    bool Attach(QWidget* pWidget);
    // The remark layer's view of a display widget.
    static RemarkLayer::Display DisplayOf(QWidget* pWidget);
    // See RemarkLayer::SetCursorZoneHandler.
    void SetCursorZoneHandler(std::function<void(ShapeGeometry::Zone)> fnHandler);

    int GetRemarkType() override;
    void SetRemarkType(int nType) override;
    bool SetImage(const QImage& image, int64_t llCaptureUs = -1, const QSize& szPicture = QSize()) override;
    void MousePress(int x, int y) override;
    void MouseRelease(int x, int y) override;
    void MouseMove(int x, int y, bool bPressed) override;
    void SetPen(const QPen& pen) override;
    void SetRotation(int nAngle) override;
    void Resize() override;
    void Paint(int x, int y, int nWidth, int nHeight) override;
    void SetFontSize(int nPointSize) override;
    void SetTextColor(const QColor& crColor) override;
    void DrawText(int x, int y, const QString& strText) override;
    const QImage* GetOutputPixmap() override;
    void ClearRemarks() override;
    void Release() override;
    void SetMosaic(bool bOn) override;
    void SetMirror(bool bOn) override;
    void SetCrop(const QRectF& rcFraction) override;
    int64_t GetOutputTime() override;
    void SetOutputSink(OutputSink fnSink, std::function<bool()> fnWantedUnshown) override;

    // Composes the current picture into the next output slot without drawing
    // it anywhere (the first half of Paint). False before the first picture.
    bool RenderOutput();

    // The current camera picture as given (opaque; null before the first).
    const QImage& Picture() const { return m_imgFrame; }
    // The capture time of the current picture.
    int64_t PictureTime() const { return m_llFrameTime; }

    // The full size of the picture (the remarks' size; empty before the first).
    QSize FullSize() const { return QSize(m_nImageWidth, m_nImageHeight); }
    // The software effects as set.
    PictureEffects Effects() const;

    // The remark state.
    RemarkLayer& Remarks() { return m_remark; }
    const RemarkLayer& Remarks() const { return m_remark; }

private:
    ~QTRender() = default;

    // Composes picture, remarks and effects into output slot nSlot. Without
    // remarks and effects the slot shares the picture's buffer.
    void ComposeInto(int nSlot);
    // Makes m_imgFrame a buffer no output slot or reader holds, if one is free.
    void TakeUnsharedFrameBuffer();
    // Draws rcSource of the output picture onto the whole widget: at 1:1
    // unscaled, shrunk by area averaging, enlarged bilinearly.
    void DrawScaled(QPainter& painter, const QImage& output, const QRect& rcSource);
    // Takes the slot the next paint writes and marks a paint as running.
    int BeginOutput();
    void EndOutput();
    // Gives the picture of output slot nSlot to the output sink.
    void HandOutput(int nSlot);
    void RequestRepaint();
    // The display widget is on the screen, so paints compose the output.
    bool IsShown() const;

    QWidget* m_pWidget = nullptr;
    int m_nWidgetWidth = 0;
    int m_nWidgetHeight = 0;
    // The full size of the camera picture: the remark layer's size.
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    int m_nRotateAngle = 0;
    // The current camera picture, ARGB32 premultiplied and opaque; smaller
    // than the full size when the camera decoded it for the screen.
    QImage m_imgFrame;
    int64_t m_llFrameTime = -1;
    // Buffers of earlier pictures, parked while an output slot still shows
    // them, and taken for a later picture once free.
    QImage m_imgSpareFrames[3];
    // The output slots' composers, with their buffers for pictures with
    // remarks or effects.
    PictureComposer m_composer[2];
    // The picture as last shown shrunk on the widget, and its scaler.
    QImage m_imgView;
    AreaScaler m_scaler;
    RemarkLayer m_remark;
    bool m_bMosaic = false;
    bool m_bMirror = false;
    QRectF m_rcCrop {0, 0, 1, 1}; // digital zoom, a share of the picture
    QImage m_imgOutput[2];
    int64_t m_llOutputTime[2] = {-1, -1}; // capture time of the picture in each slot
    std::mutex m_mutex;
    bool m_bPainting = false;
    int m_nOutputIndex = 0;
    // Slot of the newest finished paint; -1 before the first.
    int m_nLastDone = -1;
    OutputSink m_fnSink;
    std::function<bool()> m_fnWantedUnshown;
    bool m_bComposePending = false; // a composition without paint is queued
};
