#pragma once

#include <QSize>
#include <QWidget>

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

    // A new frame; its pixels are used only during the call. False for a null image.
    bool SetImage(QImage& image);
    void SetRotation(int nAngle);
    void SetPen(const QPen& pen);
    // Lets the picture grow beyond its own size to fill the area (full
    // screen); off by default.
    void SetEnlarge(bool bOn);

    VideoRenderWidget* GetRenderWidget() const { return m_pRenderWidget; }
    // The size the display widget got from the last fit.
    QSize FitSize() const { return m_szFit; }

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // Fit and placement of the display widget.
    void PlaceRenderWidget();

    VideoRenderWidget* m_pRenderWidget = nullptr;
    int m_nRotateAngle = 0;
    int m_nImageWidth = 0;
    int m_nImageHeight = 0;
    QSize m_szFit;
    bool m_bEnlarge = false;
};
