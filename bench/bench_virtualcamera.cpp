// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// What the virtual camera costs and how late its pictures are. The video view
// (1280x720, on screen) shows a live 1920x1080 camera at 30 pictures a second
// through the scripted V4L2 device and the real USB camera path (Motion-JPEG
// decoded on the capture thread). Each run measures the processor time of
// the whole process per picture shown:
//   - without the virtual camera: the reference, the view as it is without it;
//   - with the virtual camera published and nobody reading it;
//   - with GStreamer's pipewiresrc reading it in I420, NV12, YUY2 or BGRx (in
//     this process, handing each buffer to an appsink that only counts it and
//     notes when it came, so nearly all of the column is the program's own
//     work: the hand-over, the sending thread, the conversion with libswscale
//     and PipeWire's buffer passing, plus pipewiresrc's own small part).
// For the runs with a reader it also gives two delays for each new picture:
// from the finished camera frame (its V4L2 time stamp) to the buffer queued
// to PipeWire (decode, the view's composition, the hand-over, the
// conversion), and from the same time stamp to the picture's arrival in the
// reader (that, plus PipeWire's passing and pipewiresrc). The view's own part
// of both is what the reference run spends before it shows the picture.
// The PipeWire daemon and session manager are the test fixtures' own
// (dbus-run-session, pipewire, wireplumber in a temporary runtime folder);
// their processor time is not counted.

#include "BenchSupport.h"
#include "BenchUsbCamera.h"

#include "support/GstCameraReader.h"
#include "support/PipeWireSession.h"
#include "view/VideoView.h"
#include "virtualcamera/VirtualCamera.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kFps = 30;
constexpr int kSeconds = 6;

enum class Mode { Without, Unread, Read };

struct Run
{
    double dMsPerPicture = 0; // process processor time per picture shown
    double dShownPerSec = 0;
    double dSentPerSec = 0;
    // Camera time stamp to buffer queued, and to picture read: median, p95.
    double adQueued[2] = {-1, -1};
    double adRead[2] = {-1, -1};
    QString strFormat;
    QSize size;
};

// Median and 95th percentile of microsecond delays, in milliseconds.
void Percentiles(std::vector<int64_t> delays, double adMs[2])
{
    if (delays.empty())
        return;
    std::sort(delays.begin(), delays.end());
    adMs[0] = delays[delays.size() / 2] / 1000.0;
    adMs[1] = delays[std::min(delays.size() - 1, delays.size() * 95 / 100)] / 1000.0;
}

void Wait(int nMs)
{
    QEventLoop loop;
    QTimer::singleShot(nMs, &loop, &QEventLoop::quit);
    loop.exec();
}

Run Measure(const std::vector<Sample>& samples, Mode eMode, const QString& strFormat)
{
    BenchUsbCamera usb(kWidth, kHeight, kFps);
    usb.Start(samples);

    Run run;
    {
        VirtualCamera camera;
        VideoView view(nullptr, &usb);
        view.resize(1280, 720);
        view.show();
        std::unique_ptr<GstCameraReader> pReader;
        if (eMode != Mode::Without) {
            view.SetVirtualCamera(&camera);
            for (int i = 0; i < 100 && camera.GetState() != VirtualCamera::State::Off; ++i)
                Wait(50);
            camera.SetOn(true);
            for (int i = 0; i < 100 && camera.GetState() != VirtualCamera::State::Published; ++i)
                Wait(50);
        }
        if (eMode == Mode::Read) {
            pReader = std::make_unique<GstCameraReader>(strFormat, QSize(), false);
            if (!pReader->Start())
                std::printf("GStreamer: %s\n", qPrintable(pReader->Error()));
            for (int i = 0; i < 100 && camera.GetState() != VirtualCamera::State::Streaming; ++i)
                Wait(50);
        }
        Wait(1500); // settle
        camera.TakeStatistics();
        const int nShown0 = view.ShownPictures();
        const double dCpu0 = ProcessCpuMs();
        Wait(kSeconds * 1000);
        const double dCpu = ProcessCpuMs() - dCpu0;
        const int nShown = view.ShownPictures() - nShown0;
        StreamStatistics stats = camera.TakeStatistics();
        run.dMsPerPicture = nShown > 0 ? dCpu / nShown : -1;
        run.dShownPerSec = double(nShown) / kSeconds;
        run.dSentPerSec = double(stats.nSent) / kSeconds;
        run.strFormat = stats.strFormat;
        run.size = stats.size;
        std::vector<int64_t> queued;
        std::map<uint64_t, int64_t> captureOf;
        for (const StreamStatistics::SentPicture& sent : stats.vecNew) {
            if (sent.llCaptureUs < 0)
                continue;
            queued.push_back(sent.llQueuedUs - sent.llCaptureUs);
            captureOf[sent.nSequence] = sent.llCaptureUs;
        }
        Percentiles(queued, run.adQueued);
        if (pReader) {
            std::vector<int64_t> read;
            for (const GstCameraReader::Arrival& arrival : pReader->Arrivals()) {
                const auto it = captureOf.find(arrival.nSequence);
                if (it != captureOf.end())
                    read.push_back(arrival.llArrivalUs - it->second);
            }
            Percentiles(read, run.adRead);
        }
        pReader.reset();
        view.SetVirtualCamera(nullptr);
    }
    usb.Stop();
    return run;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PipeWireSession session;
    QString strError;
    if (!session.Start(&strError)) {
        std::printf("no PipeWire session: %s\n", qPrintable(strError));
        return 1;
    }
    const std::vector<Sample> samples = CameraSamples(kWidth, kHeight, 8, MjpegEncoder::Chroma::Yuv422);
    if (samples.empty()) {
        std::printf("could not make samples\n");
        return 1;
    }
    std::printf("Virtual camera: a %dx%d camera at %d/s shown in a 1280x720 view, %d s per run\n", kWidth, kHeight,
                kFps, kSeconds);
    std::printf("ms/picture = processor time of the whole process per picture shown (decode, view, and the\n"
                "virtual camera's hand-over, conversion and sending); queued = camera frame time stamp to the\n"
                "buffer queued to PipeWire; read = the same stamp to the picture's arrival in pipewiresrc's\n"
                "appsink (median / 95th percentile)\n");
    std::printf("%-30s %11s %8s %7s %10s %17s %17s\n", "run", "ms/picture", "shown/s", "sent/s", "size", "queued ms",
                "read ms");
    const struct
    {
        const char* pszName;
        Mode eMode;
        const char* pszFormat;
    } runs[] = {
        {"reference: no virtual camera", Mode::Without, ""},
        {"published, nobody reading", Mode::Unread, ""},
        {"read as I420", Mode::Read, "I420"},
        {"read as NV12", Mode::Read, "NV12"},
        {"read as YUY2", Mode::Read, "YUY2"},
        {"read as BGRx", Mode::Read, "BGRx"},
    };
    const auto fnPair = [](const double adMs[2]) {
        return adMs[0] < 0 ? QStringLiteral("-")
                           : QStringLiteral("%1 / %2").arg(adMs[0], 0, 'f', 1).arg(adMs[1], 0, 'f', 1);
    };
    for (const auto& r : runs) {
        const Run run = Measure(samples, r.eMode, QString::fromLatin1(r.pszFormat));
        const QString strSize = run.size.isEmpty()
                                    ? QStringLiteral("-")
                                    : QStringLiteral("%1x%2").arg(run.size.width()).arg(run.size.height());
        std::printf("%-30s %11.2f %8.1f %7.1f %10s %17s %17s\n", r.pszName, run.dMsPerPicture, run.dShownPerSec,
                    run.dSentPerSec, qPrintable(strSize), qPrintable(fnPair(run.adQueued)),
                    qPrintable(fnPair(run.adRead)));
        std::fflush(stdout);
    }
    return 0;
}
