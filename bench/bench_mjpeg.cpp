// MJPEG decode plus BGRA conversion: Stagora's decoder against the ffmpeg
// command-line tool on the same samples, in the same run.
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

#include "sources/uvc/DemoPicture.h"
#include "sources/uvc/MjpegDecoder.h"
#include "sources/uvc/MjpegEncoder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kFrames = 40;      // distinct samples per size
constexpr int kRounds = 3;       // passes over them per measurement of ours
constexpr int kToolLoops = 4;    // passes over them per long run of the tool
constexpr int kToolRepeats = 5;  // alternating measurements of both (median)

using Sample = std::vector<uint8_t>;

std::vector<Sample> MakeSamples(int w, int h)
{
    DemoPicture picture(w, h);
    MjpegEncoder encoder(4);
    QRandomGenerator rng(42);
    std::vector<Sample> samples;
    for (int i = 0; i < kFrames; ++i) {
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

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the test picture draws text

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
    return bAllOk ? 0 : 1;
}
