// MJPEG decode plus BGRA conversion: Stagora's decoder against the ffmpeg
// command-line tool on the same samples, in the same run.
//
// Then the GUI thread's load while the video view shows a live camera through
// the scripted V4L2 device for 10 s: the camera as it is (each sample decoded
// once, on the capture thread) against the earlier path, run in the same
// process as the reference (the newest sample decoded again on every 50 ms
// tick, on the GUI thread).
//
// Samples: the demo camera's test picture with sensor-like noise, encoded by
// FFmpeg's MJPEG encoder as 4:2:2 at quantiser 4 (the size a document camera
// sends at these resolutions).
//
// Both sides are measured the same way, as processor time (user + system)
// per frame over whole passes, which other programs on a shared machine do
// not inflate the way they inflate wall time: for the tool, a run over the
// samples once is subtracted from a run over them several times, which takes
// its start-up out. Runs of the tool and passes of ours alternate, and the
// median of the repeats is reported. Wall time per frame of ours is printed
// beside it.

#include "app/Globals.h"
#include "sources/ICamera.h"
#include "sources/IDeviceMgr.h"
#include "sources/uvc/DemoPicture.h"
#include "sources/uvc/MjpegDecoder.h"
#include "sources/uvc/MjpegEncoder.h"
#include "sources/uvc/UvcCamera.h"
#include "sources/uvc/V4l2CaptureDevice.h"
#include "support/FakeV4l2Io.h"
#include "view/VideoView.h"

#include <linux/videodev2.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kFrames = 40;      // distinct samples per size
constexpr int kRounds = 3;       // passes over them per measurement of ours
constexpr int kToolLoops = 4;    // passes over them per long run of the tool
constexpr int kToolRepeats = 5;  // alternating measurements of both (median)

using Sample = std::vector<uint8_t>;

std::vector<Sample> MakeSamples(int w, int h, int nFrames = kFrames)
{
    DemoPicture picture(w, h);
    MjpegEncoder encoder(4);
    QRandomGenerator rng(42);
    std::vector<Sample> samples;
    for (int i = 0; i < nFrames; ++i) {
        QImage frame = picture.Render(i * 3, DemoPicture::Effects{});
        // Sensor noise: a camera picture is never clean, and noise is what
        // makes its JPEGs as large as a camera's.
        for (int y = 0; y < h; ++y) {
            uint8_t* p = frame.scanLine(y);
            for (int x = 0; x < w * 4; ++x) {
                if ((x & 3) == 3)
                    continue;
                const int v = p[x] + int(rng.bounded(9)) - 4;
                p[x] = uint8_t(std::clamp(v, 0, 255));
            }
        }
        Sample s;
        if (encoder.Encode(frame.constBits(), w, h, frame.bytesPerLine(), s))
            samples.push_back(std::move(s));
    }
    return samples;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ThreadCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double ChildrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& tv) { return tv.tv_sec * 1e3 + tv.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct PassTimes
{
    double dCpuMs = -1;  // processor time per frame
    double dWallMs = -1; // wall time per frame
};

// kRounds passes of our decoder over the samples.
PassTimes OurPass(MjpegDecoder& decoder, const std::vector<Sample>& samples, bool* pbOk)
{
    QElapsedTimer wall;
    wall.start();
    const double dCpu0 = ThreadCpuMs();
    for (int r = 0; r < kRounds; ++r) {
        for (const Sample& s : samples)
            *pbOk = decoder.Decode(s.data(), s.size()) && *pbOk;
    }
    const double nFrames = double(samples.size()) * kRounds;
    return {(ThreadCpuMs() - dCpu0) / nFrames, wall.nsecsElapsed() / 1e6 / nFrames};
}

// Processor time in ms of one ffmpeg run decoding the file nLoops times to bgra.
double ToolRunCpuMs(const QString& ffmpeg, const QString& file, int nLoops)
{
    QProcess p;
    const double dCpu0 = ChildrenCpuMs();
    p.start(ffmpeg, {"-hide_banner", "-loglevel", "fatal", "-nostdin", "-threads", "1",
                     "-stream_loop", QString::number(nLoops - 1), "-f", "mjpeg", "-i", file,
                     "-filter_threads", "1", "-pix_fmt", "bgra", "-f", "null", "-"});
    if (!p.waitForFinished(600000) || p.exitCode() != 0)
        return -1;
    return ChildrenCpuMs() - dCpu0;
}

// ---- GUI thread load while the view shows a live camera ----

double ProcessCpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// The earlier camera path, kept here as the reference: the capture thread
// only keeps the newest sample; LockFrame decodes it on the caller's (GUI)
// thread on every tick, new or not.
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
        const double dGui0 = ThreadCpuMs();
        const double dProcess0 = ProcessCpuMs();
        QTimer::singleShot(nSeconds * 1000, &loop, &QEventLoop::quit);
        loop.exec();
        load.dGuiMsPerSec = (ThreadCpuMs() - dGui0) / nSeconds;
        load.dProcessMsPerSec = (ProcessCpuMs() - dProcess0) / nSeconds;
        load.dDecodesPerSec = double(decodes() - nDecodes0) / nSeconds;
    }
    bRun = false;
    feeder.join();
    g_pDeviceMgr = nullptr;
    return load;
}

void PrintGuiLoad()
{
    constexpr int kSeconds = 10;
    std::printf("\nGUI thread load while the view (1280x720) shows a live camera, %d s each\n", kSeconds);
    std::printf("ms/s = processor time per second of wall time; decodes/s = samples decoded per second\n");
    std::printf("%-10s %4s | %-34s | %-34s\n", "size", "fps", "before: decode on every tick, GUI",
                "now: decode once, capture thread");
    std::printf("%-10s %4s | %10s %12s %10s | %10s %12s %10s\n", "", "", "GUI ms/s", "process ms/s", "decodes/s",
                "GUI ms/s", "process ms/s", "decodes/s");
    const struct { int w, h, fps; } cases[] = {{1920, 1080, 30}, {3264, 2448, 15}};
    for (const auto& c : cases) {
        const std::vector<Sample> samples = MakeSamples(c.w, c.h, 8);
        const GuiLoad before = MeasureGuiLoad(samples, c.w, c.h, c.fps, kSeconds, true);
        const GuiLoad now = MeasureGuiLoad(samples, c.w, c.h, c.fps, kSeconds, false);
        std::printf("%4dx%-5d %4d | %10.0f %12.0f %10.1f | %10.0f %12.0f %10.1f\n", c.w, c.h, c.fps,
                    before.dGuiMsPerSec, before.dProcessMsPerSec, before.dDecodesPerSec, now.dGuiMsPerSec,
                    now.dProcessMsPerSec, now.dDecodesPerSec);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv); // the test picture draws text; the view is a widget

    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    QTemporaryDir dir;
    std::printf("MJPEG decode + BGRA conversion, one thread, %d samples per size\n", kFrames);
    std::printf("ms = processor time per frame (median of %d alternating measurements)\n", kToolRepeats);
    std::printf("%-10s %8s | %9s %9s %7s | %9s %7s | %s\n", "size", "sample", "ours ms", "(wall)", "fps",
                "ffmpeg ms", "fps", "ours/ffmpeg");

    bool bAllOk = true;
    const QSize sizes[] = {{1280, 720}, {1920, 1080}, {2592, 1944}};
    for (const QSize& size : sizes) {
        const std::vector<Sample> samples = MakeSamples(size.width(), size.height());
        double dBytes = 0;
        QFile file(dir.filePath(QString("samples_%1x%2.mjpeg").arg(size.width()).arg(size.height())));
        file.open(QIODevice::WriteOnly);
        for (const Sample& s : samples) {
            dBytes += s.size();
            file.write(reinterpret_cast<const char*>(s.data()), qint64(s.size()));
        }
        file.close();

        bool bOk = true;
        MjpegDecoder decoder;
        std::vector<double> vecOurs, vecWall, vecTool;
        const double nFrames = double(samples.size());
        for (int i = 0; i < kToolRepeats; ++i) {
            if (!ffmpeg.isEmpty()) {
                const double dOnce = ToolRunCpuMs(ffmpeg, file.fileName(), 1);
                const double dMany = ToolRunCpuMs(ffmpeg, file.fileName(), kToolLoops);
                if (dOnce > 0 && dMany > 0)
                    vecTool.push_back((dMany - dOnce) / (nFrames * (kToolLoops - 1)));
            }
            const PassTimes pass = OurPass(decoder, samples, &bOk);
            vecOurs.push_back(pass.dCpuMs);
            vecWall.push_back(pass.dWallMs);
        }
        bAllOk = bAllOk && bOk && int(samples.size()) == kFrames;
        const double dOurs = Median(vecOurs);
        const double dWall = Median(vecWall);
        const double dTool = vecTool.size() == size_t(kToolRepeats) ? Median(vecTool) : -1;

        const QString label = QString("%1x%2").arg(size.width()).arg(size.height());
        if (dTool > 0) {
            std::printf("%-10s %6.0fKB | %9.2f %9.2f %7.1f | %9.2f %7.1f | %.2f\n", qPrintable(label),
                        dBytes / samples.size() / 1024, dOurs, dWall, 1000 / dOurs, dTool, 1000 / dTool,
                        dOurs / dTool);
        } else {
            std::printf("%-10s %6.0fKB | %9.2f %9.2f %7.1f | %9s %7s | -\n", qPrintable(label),
                        dBytes / samples.size() / 1024, dOurs, dWall, 1000 / dOurs, "n/a", "n/a");
        }
    }
    if (!bAllOk)
        std::printf("WARNING: some samples failed to encode or decode\n");
    std::fflush(stdout);
    PrintGuiLoad();
    return bAllOk ? 0 : 1;
}
