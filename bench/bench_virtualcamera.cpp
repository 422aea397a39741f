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
// For the runs with a reader it also gives delays for each new picture: from
// the view's composed picture handed to the virtual camera to its buffer
// queued to PipeWire (the hand-over, the sending thread's wait and the
// conversion) and to its arrival in the reader (that, plus PipeWire's
// passing and pipewiresrc), and from the camera frame's V4L2 time stamp to
// that arrival (decoding and the view's composition too).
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
    // Median and 95th percentile: the view's picture to the buffer queued,
    // to the picture read, and the camera's time stamp to the picture read.
    double adQueued[2] = {-1, -1};
    double adRead[2] = {-1, -1};
    double adStampRead[2] = {-1, -1};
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
        std::map<uint64_t, StreamStatistics::SentPicture> sentOf;
        for (const StreamStatistics::SentPicture& sent : stats.vecNew) {
            queued.push_back(sent.llQueuedUs - sent.llOfferedUs);
            sentOf[sent.nSequence] = sent;
        }
        Percentiles(queued, run.adQueued);
        if (pReader) {
            std::vector<int64_t> read;
            std::vector<int64_t> stampRead;
            for (const GstCameraReader::Arrival& arrival : pReader->Arrivals()) {
                const auto it = sentOf.find(arrival.nSequence);
                if (it == sentOf.end())
                    continue;
                read.push_back(arrival.llArrivalUs - it->second.llOfferedUs);
                if (it->second.llCaptureUs >= 0)
                    stampRead.push_back(arrival.llArrivalUs - it->second.llCaptureUs);
            }
            Percentiles(read, run.adRead);
            Percentiles(stampRead, run.adStampRead);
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
                "virtual camera's hand-over, conversion and sending); view>queued = the view's composed picture\n"
                "handed over to its buffer queued to PipeWire; view>read = the same to the picture's arrival in\n"
                "pipewiresrc's appsink; stamp>read = the camera frame's time stamp to that arrival (median / 95th\n"
                "percentile, new pictures only)\n");
    std::printf("%-30s %10s %7s %6s %9s %15s %15s %15s\n", "run", "ms/picture", "shown/s", "sent/s", "size",
                "view>queued ms", "view>read ms", "stamp>read ms");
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
        std::printf("%-30s %10.2f %7.1f %6.1f %9s %15s %15s %15s\n", r.pszName, run.dMsPerPicture, run.dShownPerSec,
                    run.dSentPerSec, qPrintable(strSize), qPrintable(fnPair(run.adQueued)),
                    qPrintable(fnPair(run.adRead)), qPrintable(fnPair(run.adStampRead)));
        std::fflush(stdout);
    }
    return 0;
}
