// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Processor time per picture shown, from the camera's sample to the pixels of
// the view: decode (libjpeg-turbo), hand-over to the viewport (the one copy),
// composition, the area-average shrink to the view's size and the paint into
// the window's back buffer, as the program does for every camera picture.
// Beside it, the ffmpeg tool (one thread) decoding the same samples and
// area-scaling them to the same size (-vf scale=WxH:flags=area, to BGRA).
//
// The view is 929 pixels wide, the size the picture gets in a 1366 x 768
// window; the widget keeps the picture's aspect ratio. Measured: the whole
// path without remarks, with a few remarks drawn, and its parts; each with
// the sample decoded in full (as at first), decoded at the scale the camera
// picked for the view's size before it decoded to the view's size
// (MjpegDecoder::DecodeAtLeast, the view shrinking the rest in BGRA), and
// decoded to the view's size as the camera does now (DecodeToSize: planes
// shrunk before the colour conversion, the view drawing 1:1). The remarks
// stay at the full size and are shrunk onto the picture.

#include "BenchSupport.h"

#include "sources/CameraFrame.h"
#include "sources/uvc/MjpegDecoder.h"
#include "view/IVideoRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoViewWidget.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPen>
#include <QTemporaryDir>
#include <QWindow>

#include <cstdio>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int kFrames = 30;
constexpr int kRounds = 3;
constexpr int kToolLoops = 4;
constexpr int kRepeats = 5;
constexpr int kViewWidth = 929;

struct Parts
{
    double dDecode = 0;
    double dHandOver = 0;
    double dPaint = 0;
    double Total() const { return dDecode + dHandOver + dPaint; }
};

// How a sample is decoded for the view.
enum class Way {
    Full,     // in full
    AtLeast,  // at the scale picked for the view's size, shrunk in the paint
    ViewSize, // to the view's size by way of the planes
};
constexpr int kWays = 3;

// kRounds passes over the samples through decoder, viewport and paint;
// processor ms per picture of each part.
Parts ShowAll(MjpegDecoder& decoder, VideoViewWidget& view, const std::vector<Sample>& samples, Way eWay, bool* pbOk)
{
    Parts parts;
    VideoRenderWidget* pWidget = view.GetRenderWidget();
    for (int r = 0; r < kRounds; ++r) {
        for (const Sample& s : samples) {
            const double t0 = ThreadCpuMs();
            const QSize szNeeded = eWay == Way::Full ? QSize() : pWidget->size();
            const bool bDecoded = eWay == Way::ViewSize
                                      ? decoder.DecodeToSize(s.data(), s.size(), szNeeded.width(), szNeeded.height())
                                      : decoder.DecodeAtLeast(s.data(), s.size(), szNeeded.width(), szNeeded.height());
            const double t1 = ThreadCpuMs();
            QImage image = CameraFrame::Wrap(decoder.Buffer(), decoder.Capacity(), decoder.Width(), decoder.Height());
            *pbOk = bDecoded && !image.isNull()
                    && view.SetImage(image, -1, QSize(decoder.FullWidth(), decoder.FullHeight())) && *pbOk;
            const double t2 = ThreadCpuMs();
            pWidget->repaint(); // composition, scaling and drawing, at once
            const double t3 = ThreadCpuMs();
            parts.dDecode += t1 - t0;
            parts.dHandOver += t2 - t1;
            parts.dPaint += t3 - t2;
        }
    }
    const double n = double(samples.size()) * kRounds;
    parts.dDecode /= n;
    parts.dHandOver /= n;
    parts.dPaint /= n;
    return parts;
}

// A stroke of the line tool across the picture, drawn with the mouse.
void DrawLine(VideoRenderWidget* pWidget, QPoint from, QPoint to)
{
    QMouseEvent press(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pWidget, &press);
    QApplication::sendEvent(pWidget, &move);
    QApplication::sendEvent(pWidget, &release);
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\nqt.qpa.*=false"));
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {}); // the widget's mouse lines
    QTemporaryDir dir;

    std::printf("Sample to screen, one thread, %d camera-like 4:2:2 samples per size, view %d px wide\n", kFrames,
                kViewWidth);
    std::printf("ms = processor time per picture shown (median of %d alternating measurements)\n\n", kRepeats);
    bool bAllOk = true;
    const QSize sizes[] = {{1920, 1080}, {2592, 1944}, {3264, 2448}};
    for (const QSize& size : sizes) {
        const int w = size.width();
        const int h = size.height();
        const int nViewHeight = h * kViewWidth / w;
        const std::vector<Sample> samples = CameraSamples(w, h, kFrames, MjpegEncoder::Chroma::Yuv422);
        const QString strStream = dir.filePath(QString("display_%1x%2.mjpeg").arg(w).arg(h));
        bool bOk = int(samples.size()) == kFrames && WriteStream(strStream, samples);

        VideoViewWidget view;
        view.setFixedSize(kViewWidth, nViewHeight);
        view.show();
        // Paints reach the window only once it is exposed.
        while (!view.windowHandle() || !view.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        MjpegDecoder decoder;
        const QStringList lTool {"-vf", QString("scale=%1:%2:flags=area").arg(kViewWidth).arg(nViewHeight), "-pix_fmt",
                                 "bgra"};
        std::vector<double> vecTool;
        std::vector<double> vecDecode[kWays], vecHandOver[kWays], vecPaint[kWays], vecTotal[kWays], vecRemarks[kWays];
        QSize szDecoded[kWays];
        for (int i = 0; i < kRepeats && bOk; ++i) {
            const double dTool = ToolMsPerSample(strStream, kFrames, kToolLoops, lTool);
            if (dTool > 0)
                vecTool.push_back(dTool);
            for (int k = 0; k < kWays; ++k) {
                const Way eWay = Way(k);
                view.GetRenderWidget()->ClearRemarks();
                const Parts parts = ShowAll(decoder, view, samples, eWay, &bOk);
                szDecoded[k] = QSize(decoder.Width(), decoder.Height());
                vecDecode[k].push_back(parts.dDecode);
                vecHandOver[k].push_back(parts.dHandOver);
                vecPaint[k].push_back(parts.dPaint);
                vecTotal[k].push_back(parts.Total());
                // The same with remarks: a red line and a box over part of the page.
                view.GetRenderWidget()->GetRender()->SetRemarkType(1);
                view.GetRenderWidget()->SetPen(QPen(Qt::red, 5));
                DrawLine(view.GetRenderWidget(), QPoint(100, 100), QPoint(400, 300));
                view.GetRenderWidget()->GetRender()->SetRemarkType(5);
                DrawLine(view.GetRenderWidget(), QPoint(500, 50), QPoint(800, 250));
                vecRemarks[k].push_back(ShowAll(decoder, view, samples, eWay, &bOk).Total());
            }
            view.GetRenderWidget()->ClearRemarks();
        }
        bAllOk = bAllOk && bOk;
        const double dTool = vecTool.size() == size_t(kRepeats) ? Median(vecTool) : -1;
        std::printf("%dx%d -> %dx%d (%.0f KB a sample)\n", w, h, kViewWidth, nViewHeight, MeanBytes(samples) / 1024);
        std::printf("  %-36s %12s %12s %12s\n", "", "full decode", "at least", "view size");
        auto row = [](const char* pszName, std::vector<double>* pvec) {
            std::printf("  %-36s %12.2f %12.2f %12.2f\n", pszName, Median(pvec[0]), Median(pvec[1]), Median(pvec[2]));
        };
        std::printf("  %-36s", "decoded at");
        for (const QSize& sz : szDecoded)
            std::printf(" %12s", QString("%1x%2").arg(sz.width()).arg(sz.height()).toUtf8().constData());
        std::printf("\n");
        row("decode (libjpeg-turbo)", vecDecode);
        row("hand-over to the view (one copy)", vecHandOver);
        row("paint: compose, shrink, draw", vecPaint);
        row("whole path", vecTotal);
        row("whole path with remarks drawn", vecRemarks);
        if (dTool > 0) {
            std::printf("  %-36s %12.2f\n", "ffmpeg -threads 1, area scale", dTool);
            std::printf("  %-36s %12.2f %12.2f %12.2f\n\n", "whole path / tool", Median(vecTotal[0]) / dTool,
                        Median(vecTotal[1]) / dTool, Median(vecTotal[2]) / dTool);
        } else {
            std::printf("  ffmpeg tool                       n/a\n\n");
        }
    }
    if (!bAllOk)
        std::printf("WARNING: some samples failed to decode or show\n");
    return bAllOk ? 0 : 1;
}
