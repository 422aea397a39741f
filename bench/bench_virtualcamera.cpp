// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// What the virtual camera costs and how late its pictures are. The video view
// (1280x720, on screen) shows a live 1920x1080 camera at 30 pictures a second
// through the scripted V4L2 device and the real USB camera path (Motion-JPEG
// decoded on the capture thread). Each run measures the processor time of
// the whole process per picture shown:
//   - without the virtual camera: the reference, the view as it is without it;
//   - with the virtual camera published and nobody reading it;
//   - with a PipeWire consumer reading it in YUY2, I420 or BGRx (a reader in
//     this process that only dequeues and queues the buffers, so nearly all
//     of the column is the program's own work: the hand-over, the sending
//     thread, the conversion with libswscale and PipeWire's buffer passing).
// For the runs with a consumer it also gives the delay from a finished
// camera frame (its V4L2 time stamp) to the buffer queued to PipeWire:
// decode, the view's composition, the hand-over, the conversion.
// The PipeWire daemon and session manager are the test fixtures' own
// (dbus-run-session, pipewire, wireplumber in a temporary runtime folder);
// their processor time is not counted.

#include "BenchSupport.h"
#include "BenchUsbCamera.h"

#include "support/PipeWireReader.h"
#include "support/PipeWireSession.h"
#include "view/VideoView.h"
#include "virtualcamera/VirtualCamera.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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
    double dDelayMedianMs = -1;
    double dDelayP95Ms = -1;
    double dDelayMaxMs = -1;
    QString strFormat;
};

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
        std::unique_ptr<PipeWireReader> pReader;
        if (eMode != Mode::Without) {
            view.SetVirtualCamera(&camera);
            for (int i = 0; i < 100 && camera.GetState() != VirtualCamera::State::Off; ++i)
                Wait(50);
            camera.SetOn(true);
            for (int i = 0; i < 100 && camera.GetState() != VirtualCamera::State::Published; ++i)
                Wait(50);
        }
        if (eMode == Mode::Read) {
            pReader = std::make_unique<PipeWireReader>(strFormat, QSize(), false);
            pReader->Start();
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
        std::vector<int64_t>& delays = stats.vecDelayUs;
        if (!delays.empty()) {
            std::sort(delays.begin(), delays.end());
            run.dDelayMedianMs = delays[delays.size() / 2] / 1000.0;
            run.dDelayP95Ms = delays[std::min(delays.size() - 1, delays.size() * 95 / 100)] / 1000.0;
            run.dDelayMaxMs = delays.back() / 1000.0;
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
                "virtual camera's hand-over, conversion and sending); delay = camera frame time stamp to\n"
                "the buffer queued to PipeWire\n");
    std::printf("%-34s %11s %8s %7s %12s %9s %9s\n", "run", "ms/picture", "shown/s", "sent/s", "delay median", "p95",
                "max");
    const struct
    {
        const char* pszName;
        Mode eMode;
        const char* pszFormat;
    } runs[] = {
        {"reference: no virtual camera", Mode::Without, ""},
        {"published, nobody reading", Mode::Unread, ""},
        {"read as YUY2", Mode::Read, "YUY2"},
        {"read as I420", Mode::Read, "I420"},
        {"read as BGRx", Mode::Read, "BGRx"},
    };
    for (const auto& r : runs) {
        const Run run = Measure(samples, r.eMode, QString::fromLatin1(r.pszFormat));
        if (run.dDelayMedianMs >= 0)
            std::printf("%-34s %11.2f %8.1f %7.1f %9.1f ms %6.1f ms %6.1f ms\n", r.pszName, run.dMsPerPicture,
                        run.dShownPerSec, run.dSentPerSec, run.dDelayMedianMs, run.dDelayP95Ms, run.dDelayMaxMs);
        else
            std::printf("%-34s %11.2f %8.1f %7.1f %12s %9s %9s\n", r.pszName, run.dMsPerPicture, run.dShownPerSec,
                        run.dSentPerSec, "-", "-", "-");
        std::fflush(stdout);
    }
    return 0;
}
