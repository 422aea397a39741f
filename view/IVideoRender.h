// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QSize>

#include <cstdint>
#include <functional>

class QColor;
class QImage;
class QPen;
class QRectF;
class QString;

// The drawing engine behind the display widget: keeps the camera picture and
// the annotation layer, composes them with the software effects into one of
// two output pictures and draws that output scaled into the widget.
//
// The operations keep this slot order. There is no virtual destructor: a
// renderer always ends through Release().
class IVideoRender
{
public:
    virtual int GetRemarkType() = 0;
    virtual void SetRemarkType(int nType) = 0;
    // A new camera picture, captured at llCaptureUs (CaptureClock
    // microseconds; -1: now). szPicture is the camera picture's full size
    // when the image was decoded smaller (empty: the image's own): remarks
    // are kept at that size, and the image is composed as the whole picture.
    virtual bool SetImage(const QImage& image, int64_t llCaptureUs = -1, const QSize& szPicture = QSize()) = 0;
    virtual void MousePress(int x, int y) = 0;
    virtual void MouseRelease(int x, int y) = 0;
    virtual void MouseMove(int x, int y, bool bPressed) = 0;
    virtual void SetPen(const QPen& pen) = 0;
    virtual void SetRotation(int nAngle) = 0;
    virtual void Resize() = 0;
    virtual void Paint(int x, int y, int nWidth, int nHeight) = 0;
    virtual void SetFontSize(int nPointSize) = 0;
    virtual void SetTextColor(const QColor& crColor) = 0;
    virtual void DrawText(int x, int y, const QString& strText) = 0;
    // The current output picture (Format_ARGB32_Premultiplied, opaque, so its
    // bytes are blue, green, red, 255 per pixel, rows packed). Callable from
    // any thread: the picture returned is not written by later paints, so the
    // caller reads it without a lock (double-slot protocol). It stays valid
    // until the same thread calls GetOutputPixmap again. A null image until
    // the first paint.
    virtual const QImage* GetOutputPixmap() = 0;
    virtual void ClearRemarks() = 0;
    virtual void Release() = 0;
    virtual void SetMosaic(bool bOn) = 0;
    virtual void SetMirror(bool bOn) = 0;
    // Digital zoom: the part of the camera picture (as a share of its width
    // and height) that is enlarged to the whole picture before the remarks
    // and effects are composed over it. (0, 0, 1, 1) shows the whole picture.
    virtual void SetCrop(const QRectF& rcFraction) = 0;
    // The capture time of the camera picture in the output picture that
    // GetOutputPixmap last handed to the calling thread (-1 before any).
    virtual int64_t GetOutputTime() = 0;
    // Receives every output picture composed from now on, on the GUI thread,
    // with the capture time of its camera picture. While fnWantedUnshown
    // answers true, pictures are composed even when the display is not shown
    // (a minimised window paints nothing). Empty functions: nobody.
    using OutputSink = std::function<void(const QImage& output, int64_t llCaptureUs)>;
    virtual void SetOutputSink(OutputSink fnSink, std::function<bool()> fnWantedUnshown) = 0;

protected:
    IVideoRender() = default;
    ~IVideoRender() = default;
    IVideoRender(const IVideoRender&) = delete;
    IVideoRender& operator=(const IVideoRender&) = delete;
};
