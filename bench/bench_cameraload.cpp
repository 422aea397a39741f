// The GUI thread's load while the video view shows a live camera through the
// scripted V4L2 device: the camera as it is (each sample decoded once, on the
// capture thread, into a double-buffered picture) against a camera that
// decodes on the GUI thread, run in the same process as the reference (the
// newest sample decoded again on every 50 ms tick, and shown on every tick). It also
// counts the pictures shown per second: each camera picture once, at the
// camera's own rate, against the 50 ms tick.
//
// Samples: the demo camera's printed page with sensor-like noise, encoded as
// 4:2:2 Motion-JPEG at quantiser 4 (the size a document camera sends).

#include "BenchSupport.h"

#include "sources/Globals.h"
#include "sources/ICamera.h"
#include "sources/IDeviceMgr.h"
#include "sources/uvc/MjpegDecoder.h"
#include "sources/uvc/UvcCamera.h"
#include "sources/uvc/V4l2CaptureDevice.h"
#include "support/FakeV4l2Io.h"
#include "view/VideoView.h"

#include <linux/videodev2.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

using namespace BenchSupport;

namespace {

double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The reference camera: the capture thread only keeps the newest sample;
// LockFrame decodes it on the caller's (GUI) thread on every tick, new or not.
class DecodeOnTickCamera final : public ICamera
{
public:
    explicit DecodeOnTickCamera(std::unique_ptr<V4l2CaptureDevice> pDevice)
        : m_pDevice(std::move(pDevice))
    {
        CaptureSinks sinks;
        sinks.sample = [this](const CaptureSample& sample) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_newest.assign(sample.pData, sample.pData + sample.nLength);
        };
        m_pDevice->Start(m_pDevice->Formats().front(), sinks);
    }
    int Decodes() const { return m_nDecodes; }

    bool LockFrame(unsigned char** ppBuffer, int* pnSize, int* pnWidth, int* pnHeight) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_newest.empty())
                m_shown.swap(m_newest), m_newest.clear();
        }
        if (m_shown.empty())
            return false;
        ++m_nDecodes;
        if (!m_decoder.Decode(m_shown.data(), m_shown.size()))
            return false;
        *ppBuffer = m_decoder.Buffer();
        *pnSize = m_decoder.Capacity();
        *pnWidth = m_decoder.Width();
        *pnHeight = m_decoder.Height();
        return true;
    }
    void UnlockFrame() override {}
    bool IsOpen() override { return true; }
    void Release() override { delete this; }
    bool AutoFocus() override { return true; }
    bool LampOn() override { return true; }
    bool LampOff() override { return true; }
    bool ZoomIn() override { return true; }
    bool ZoomOut() override { return true; }
    bool Brighten() override { return true; }
    bool Darken() override { return true; }
    bool FocusFar() override { return true; }
    bool FocusNear() override { return true; }
    bool Rotate() override { return false; }
    bool Mirror() override { return false; }
    bool Negative() override { return true; }
    bool BlackWhite() override { return true; }
    bool SpareCommand() override { return true; }
    bool Freeze() override { return false; }
    bool Mosaic() override { return false; }
    bool StopMotion() override { return true; }
    int64_t GetFrameTime() override { return -1; }
    bool IsLost() override { return false; }
    uint64_t FrameGeneration() override { return 0; }
    void SetFrameNotify(std::function<void()>) override {}

private:
    ~DecodeOnTickCamera() { m_pDevice->Stop(); }

    std::unique_ptr<V4l2CaptureDevice> m_pDevice;
    std::mutex m_mutex;
    std::vector<uint8_t> m_newest;
    std::vector<uint8_t> m_shown;
    MjpegDecoder m_decoder;
    int m_nDecodes = 0;
};

// One camera, made either way, over the scripted kernel.
class BenchDeviceMgr : public IDeviceMgr
{
public:
    BenchDeviceMgr(FakeV4l2Io& io, bool bReference) : m_io(io), m_bReference(bReference) {}
    ICamera* m_pMade = nullptr;

    void Refresh() override {}
    int GetCount() override { return 1; }
    const char* GetName(unsigned int n) override { return n == 0 ? "Bench Camera" : nullptr; }
    int Find(const char* psz) override { return psz && std::string(psz) == "Bench Camera" ? 0 : -1; }
    CameraError LastOpenError() override { return CameraError::None; }
    std::vector<CaptureFormat> GetFormats(unsigned int) override { return {}; }
    ICamera* CreateCamera(unsigned int n, int) override
    {
        if (n != 0)
            return nullptr;
        auto pDevice = V4l2CaptureDevice::OpenNode("/dev/video0", m_io);
        if (m_bReference)
            m_pMade = new DecodeOnTickCamera(std::move(pDevice));
        else
            m_pMade = UvcCamera::Create(std::move(pDevice), 0);
        return m_pMade;
    }

private:
    FakeV4l2Io& m_io;
    bool m_bReference;
};

struct GuiLoad
{
    double dGuiMsPerSec = 0;     // GUI thread processor time per second
    double dProcessMsPerSec = 0; // all threads
    double dDecodesPerSec = 0;
    double dShownPerSec = 0;     // pictures handed to the display
};

GuiLoad MeasureGuiLoad(const std::vector<Sample>& samples, int w, int h, int nFps, int nSeconds, bool bReference)
{
    FakeV4l2Io io;
    io.m_nBufferSize = 8 << 20;
    io.m_vecNodes = {{"/dev/video0", "Bench Camera", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, true}};
    io.m_vecSizes = {{uint32_t(w), uint32_t(h), {{1, uint32_t(nFps)}}}};
    BenchDeviceMgr mgr(io, bReference);
    g_pDeviceMgr = &mgr;

    // The camera: nFps samples a second, on a thread of its own.
    std::atomic<bool> bRun{true};
    std::thread feeder([&] {
        auto next = std::chrono::steady_clock::now();
        for (size_t i = 0; bRun.load(); ++i) {
            io.PushSample(samples[i % samples.size()]);
            next += std::chrono::microseconds(1000000 / nFps);
            std::this_thread::sleep_until(next);
        }
    });

    GuiLoad load;
    {
        VideoView view;
        view.resize(1280, 720);
        view.show();
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit); // settle
        loop.exec();
        auto decodes = [&] {
            return bReference ? static_cast<DecodeOnTickCamera*>(mgr.m_pMade)->Decodes()
                              : static_cast<UvcCamera*>(mgr.m_pMade)->DecodedSamples();
        };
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
    }
    bRun = false;
    feeder.join();
    g_pDeviceMgr = nullptr;
    return load;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the test picture draws text; the view is a widget

    constexpr int kSeconds = 10;
    std::printf("GUI thread load while the view (1280x720) shows a live camera, %d s each\n", kSeconds);
    std::printf("ms/s = processor time per second of wall time; decodes/s = samples decoded per second;\n"
                "shown/s = pictures handed to the display per second\n");
    std::printf("%-10s %4s | %-45s | %-45s\n", "size", "fps", "before: decode on every 50 ms tick, on the GUI",
                "now: decode once, capture thread, shown on notify");
    std::printf("%-10s %4s | %8s %12s %10s %9s | %8s %12s %10s %9s\n", "", "", "GUI ms/s", "process ms/s",
                "decodes/s", "shown/s", "GUI ms/s", "process ms/s", "decodes/s", "shown/s");
    const struct { int w, h, fps; } cases[] = {{1920, 1080, 30}, {3264, 2448, 15}};
    for (const auto& c : cases) {
        const std::vector<Sample> samples = CameraSamples(c.w, c.h, 8, MjpegEncoder::Chroma::Yuv422);
        if (samples.empty()) {
            std::printf("could not make samples at %dx%d\n", c.w, c.h);
            return 1;
        }
        const GuiLoad before = MeasureGuiLoad(samples, c.w, c.h, c.fps, kSeconds, true);
        const GuiLoad now = MeasureGuiLoad(samples, c.w, c.h, c.fps, kSeconds, false);
        std::printf("%4dx%-5d %4d | %8.0f %12.0f %10.1f %9.1f | %8.0f %12.0f %10.1f %9.1f\n", c.w, c.h, c.fps,
                    before.dGuiMsPerSec, before.dProcessMsPerSec, before.dDecodesPerSec, before.dShownPerSec,
                    now.dGuiMsPerSec, now.dProcessMsPerSec, now.dDecodesPerSec, now.dShownPerSec);
        std::fflush(stdout);
    }
    return 0;
}
