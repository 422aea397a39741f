// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QSize>
#include <QWidget>

#include <functional>
#include <utility>

class QLabel;
class VideoRenderWidget;

// The area that shows the picture: keeps its one child, the display widget,
// centred with the picture's aspect ratio, never larger than the picture's
// own size, width and height exchanged while the picture is turned by 90 or
// 270 degrees. GUI thread only.
class VideoViewWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VideoViewWidget(QWidget* parent = nullptr);

    // A new camera picture; its pixels are used only during the call.
    // szPicture is the camera picture's full size when the frame was decoded
    // smaller (empty: the frame's own); the area is laid out by it. False
    // for a null image. While a divert is set, it goes there instead.
    bool SetImage(QImage& image, int64_t llCaptureUs = -1, const QSize& szPicture = QSize());
    // Shows a picture whatever the divert (a still, the split screen).
    bool SetPicture(QImage& image, int64_t llCaptureUs = -1, const QSize& szPicture = QSize());
    // Camera pictures go to fnDivert instead of the display (the split screen
    // composes them first); null: to the display again.
    void SetDivert(std::function<void(const QImage&, int64_t)> fnDivert) { m_fnDivert = std::move(fnDivert); }
    void SetRotation(int nAngle);
    void SetPen(const QPen& pen);
    // Lets the picture grow beyond its own size to fill the area (full
    // screen); off by default.
    void SetEnlarge(bool bOn);

    VideoRenderWidget* GetRenderWidget() const { return m_pRenderWidget; }
    // The size the display widget got from the last fit.
    QSize FitSize() const { return m_szFit; }
    // The digital zoom mark in the picture's top right corner: "2.0×" while
    // the zoom is above 1x, hidden at 1x. It is a widget over the picture,
    // so snapshots and recordings do not show it.
    void SetZoomMark(double dZoom);
    QLabel* GetZoomMark() const { return m_pZoomMark; }

    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

signals:
    // The zoom mark was double-clicked: back to 1x.
    void ZoomMarkDoubleClicked();

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // Fit and placement of the display widget.
    void PlaceRenderWidget();
    void PlaceZoomMark();

    VideoRenderWidget* m_pRenderWidget = nullptr;
    QLabel* m_pZoomMark = nullptr;
    int m_nRotateAngle = 0;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    QSize m_szFit;
    bool m_bEnlarge = false;
    std::function<void(const QImage&, int64_t)> m_fnDivert;
};
