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
// the sample decoded in full (as before) and decoded for the view (the
// scale the camera now picks for the view's size, MjpegDecoder::ScaleFor;
// the remarks stay at the full size and are shrunk onto the picture).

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

// kRounds passes over the samples through decoder, viewport and paint;
// processor ms per picture of each part. With bForView the decoder decodes
// at the scale the view picks for its size (as the camera does for the
// view), otherwise in full.
Parts ShowAll(MjpegDecoder& decoder, VideoViewWidget& view, const std::vector<Sample>& samples, bool bForView,
              bool* pbOk)
{
    Parts parts;
    VideoRenderWidget* pWidget = view.GetRenderWidget();
    for (int r = 0; r < kRounds; ++r) {
        for (const Sample& s : samples) {
            const double t0 = ThreadCpuMs();
            const QSize szNeeded = bForView ? pWidget->size() : QSize();
            const bool bDecoded = decoder.DecodeAtLeast(s.data(), s.size(), szNeeded.width(), szNeeded.height());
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
        const QStringList lTool{"-vf", QString("scale=%1:%2:flags=area").arg(kViewWidth).arg(nViewHeight),
                                "-pix_fmt", "bgra"};
        std::vector<double> vecTool, vecDecode, vecHandOver, vecPaint, vecTotal, vecRemarks;
        std::vector<double> vecViewDecode, vecViewHandOver, vecViewPaint, vecViewTotal, vecViewRemarks;
        QSize szDecoded;
        for (int i = 0; i < kRepeats && bOk; ++i) {
            const double dTool = ToolMsPerSample(strStream, kFrames, kToolLoops, lTool);
            if (dTool > 0)
                vecTool.push_back(dTool);
            view.GetRenderWidget()->ClearRemarks();
            const Parts plain = ShowAll(decoder, view, samples, false, &bOk);
            vecDecode.push_back(plain.dDecode);
            vecHandOver.push_back(plain.dHandOver);
            vecPaint.push_back(plain.dPaint);
            vecTotal.push_back(plain.Total());
            // The same with remarks: a red line and a box over part of the page.
            view.GetRenderWidget()->GetRender()->SetRemarkType(1);
            view.GetRenderWidget()->SetPen(QPen(Qt::red, 5));
            DrawLine(view.GetRenderWidget(), QPoint(100, 100), QPoint(400, 300));
            view.GetRenderWidget()->GetRender()->SetRemarkType(5);
            DrawLine(view.GetRenderWidget(), QPoint(500, 50), QPoint(800, 250));
            vecRemarks.push_back(ShowAll(decoder, view, samples, false, &bOk).Total());
            view.GetRenderWidget()->ClearRemarks();
            const Parts forView = ShowAll(decoder, view, samples, true, &bOk);
            szDecoded = QSize(decoder.Width(), decoder.Height());
            vecViewDecode.push_back(forView.dDecode);
            vecViewHandOver.push_back(forView.dHandOver);
            vecViewPaint.push_back(forView.dPaint);
            vecViewTotal.push_back(forView.Total());
            view.GetRenderWidget()->GetRender()->SetRemarkType(1);
            DrawLine(view.GetRenderWidget(), QPoint(100, 100), QPoint(400, 300));
            vecViewRemarks.push_back(ShowAll(decoder, view, samples, true, &bOk).Total());
        }
        bAllOk = bAllOk && bOk;
        const double dTool = vecTool.size() == size_t(kRepeats) ? Median(vecTool) : -1;
        const double dTotal = Median(vecTotal);
        const double dViewTotal = Median(vecViewTotal);
        auto ratio = [dTool](double d) { return dTool > 0 ? d / dTool : -1.0; };
        std::printf("%dx%d -> %dx%d (%.0f KB a sample)\n", w, h, kViewWidth, nViewHeight, MeanBytes(samples) / 1024);
        std::printf("  %-36s %10s %12s\n", "", "full decode", QString("for the view").toUtf8().constData());
        std::printf("  %-36s %10s %12s\n", "decoded at", QString("%1x%2").arg(w).arg(h).toUtf8().constData(),
                    QString("%1x%2").arg(szDecoded.width()).arg(szDecoded.height()).toUtf8().constData());
        std::printf("  %-36s %10.2f %12.2f\n", "decode (libjpeg-turbo)", Median(vecDecode), Median(vecViewDecode));
        std::printf("  %-36s %10.2f %12.2f\n", "hand-over to the view (one copy)", Median(vecHandOver),
                    Median(vecViewHandOver));
        std::printf("  %-36s %10.2f %12.2f\n", "paint: compose, shrink, draw", Median(vecPaint), Median(vecViewPaint));
        std::printf("  %-36s %10.2f %12.2f\n", "whole path", dTotal, dViewTotal);
        std::printf("  %-36s %10.2f %12.2f\n", "whole path with remarks drawn", Median(vecRemarks),
                    Median(vecViewRemarks));
        if (dTool > 0)
            std::printf("  %-36s %10.2f   (whole path / tool: %.2f full, %.2f for the view)\n\n",
                        "ffmpeg -threads 1, area scale", dTool, ratio(dTotal), ratio(dViewTotal));
        else
            std::printf("  ffmpeg tool                       n/a\n\n");
    }
    if (!bAllOk)
        std::printf("WARNING: some samples failed to decode or show\n");
    return bAllOk ? 0 : 1;
}
