// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The load of showing a live camera: the video view shows the real USB
// camera over the scripted V4L2 device for a while, and the benchmark reports
// the GUI thread's processor time per second, that of the whole process (the
// capture thread's decoding included), the samples decoded and the pictures
// shown per second, and then the process's processor time while the picture
// is frozen. The reference, measured in the same run, is the floor:
// the camera's own decoder (libjpeg-turbo into one buffer, as the camera
// uses it) decoding the same samples on one thread at the camera's rate, with
// nothing else (no capture, no hand-over, no paint).
//
// Samples: the demo camera's printed page with sensor-like noise, encoded as
// 4:2:2 Motion-JPEG at quantiser 4 (the size a document camera sends).

#include "BenchSupport.h"
#include "BenchUsbCamera.h"

#include "sources/uvc/MjpegDecoder.h"
#include "sources/uvc/UvcCamera.h"
#include "view/ControlCode.h"
#include "view/VideoView.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int kFrozenSeconds = 5;

struct GuiLoad
{
    double dGuiMsPerSec = 0;     // GUI thread processor time per second
    double dProcessMsPerSec = 0; // all threads
    double dDecodesPerSec = 0;
    double dShownPerSec = 0;    // pictures handed to the display
    double dFrozenMsPerSec = 0; // all threads, the picture frozen
    double dFrozenDecodesPerSec = 0;
};

GuiLoad MeasureGuiLoad(const std::vector<Sample>& samples, int w, int h, int nFps, int nSeconds)
{
    // The camera: nFps samples a second, on a thread of its own.
    BenchUsbCamera usb(w, h, nFps);
    usb.Start(samples);

    GuiLoad load;
    {
        VideoView view(nullptr, &usb);
        view.resize(1280, 720);
        view.show();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit); // settle
        loop.exec();
        auto decodes = [&] { return usb.Made() ? usb.Made()->DecodedSamples() : 0; };
        const int nDecodes0 = decodes();
        const int nShown0 = view.ShownPictures();
        const double dGui0 = ThreadCpuMs();
        const double dProcess0 = ProcessCpuMs();
        QTimer::singleShot(nSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        load.dGuiMsPerSec = (ThreadCpuMs() - dGui0) / nSeconds;
        load.dProcessMsPerSec = (ProcessCpuMs() - dProcess0) / nSeconds;
        load.dDecodesPerSec = double(decodes() - nDecodes0) / nSeconds;
        load.dShownPerSec = double(view.ShownPictures() - nShown0) / nSeconds;

        // The picture frozen (the freeze button), the camera still sending.
        view.OnOneControlHappend(kControlFreeze);
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
        const int nFrozenDecodes0 = decodes();
        const double dFrozen0 = ProcessCpuMs();
        QTimer::singleShot(kFrozenSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        load.dFrozenMsPerSec = (ProcessCpuMs() - dFrozen0) / kFrozenSeconds;
        load.dFrozenDecodesPerSec = double(decodes() - nFrozenDecodes0) / kFrozenSeconds;
    }
    usb.Stop();
    return load;
}

// The floor: processor ms per second for decoding nFps of the samples a
// second with the camera's own decoder, on this thread and nothing else.
double DecodeFloorMsPerSec(const std::vector<Sample>& samples, int nFps, bool* pbOk)
{
    MjpegDecoder decoder(MjpegDecoder::Engine::TurboJpegFirst, MjpegDecoder::Buffering::Single);
    constexpr int kRounds = 3;
    const double dCpu0 = ThreadCpuMs();
    for (int r = 0; r < kRounds; ++r) {
        for (const Sample& s : samples)
            *pbOk = decoder.Decode(s.data(), s.size()) && *pbOk;
    }
    return (ThreadCpuMs() - dCpu0) / (double(samples.size()) * kRounds) * nFps;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the test picture draws text; the view is a widget

    constexpr int kSeconds = 10;
    std::printf("Showing a live USB camera in the view (1280x720), %d s per camera\n", kSeconds);
    std::printf("ms/s = processor time per second of wall time\n"
                "  GUI:           the GUI thread (hand-over of each picture, paint)\n"
                "  process:       all threads (capture and decoding included)\n"
                "  decode alone:  reference in the same run: the camera's decoder on the same samples at the\n"
                "                 camera's rate, on one thread, nothing else (no capture, hand-over or paint)\n"
                "decodes/s = samples decoded per second; shown/s = pictures handed to the display per second\n"
                "frozen:        all threads while the picture is frozen (the camera still sending), and the\n"
                "               samples decoded per second meanwhile\n");
    std::printf("%-10s %4s | %8s %12s %10s %9s | %17s | %15s %9s\n", "size", "fps", "GUI ms/s", "process ms/s",
                "decodes/s", "shown/s", "decode alone ms/s", "frozen ms/s", "decodes/s");
    const struct
    {
        int w, h, fps;
    } cases[] = {{1920, 1080, 30}, {3264, 2448, 15}};
    bool bOk = true;
    for (const auto& c : cases) {
        const std::vector<Sample> samples = CameraSamples(c.w, c.h, 8, MjpegEncoder::Chroma::Yuv422);
        if (samples.empty()) {
            std::printf("could not make samples at %dx%d\n", c.w, c.h);
            return 1;
        }
        const GuiLoad now = MeasureGuiLoad(samples, c.w, c.h, c.fps, kSeconds);
        const double dFloor = DecodeFloorMsPerSec(samples, c.fps, &bOk);
        std::printf("%4dx%-5d %4d | %8.0f %12.0f %10.1f %9.1f | %17.0f | %15.1f %9.1f\n", c.w, c.h, c.fps,
                    now.dGuiMsPerSec, now.dProcessMsPerSec, now.dDecodesPerSec, now.dShownPerSec, dFloor,
                    now.dFrozenMsPerSec, now.dFrozenDecodesPerSec);
        std::fflush(stdout);
    }
    if (!bOk)
        std::printf("WARNING: some samples failed to decode\n");
    return bOk ? 0 : 1;
}
