// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "BenchSupport.h"

#include "sources/uvc/DemoPicture.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <ctime>
#include <sys/resource.h>

namespace BenchSupport {

// Builds repeatable MJPEG input and measures processor time, so that decoding can be timed on the
// same samples inside the process and in the ffmpeg tool. Rendered pages get noise and are encoded
// into separate samples, which can then be written back to back as one stream file. The tool runs
// on that file as a child process, and its cost is read as the growth of the finished children's
// processor time. Failures in the tool runs come back as -1, which callers must check before using
// the number.
std::vector<Sample> CameraSamples(int w, int h, int nFrames, MjpegEncoder::Chroma eChroma)
{
    DemoPicture picture(w, h);
    MjpegEncoder encoder(4, eChroma);
    // The fixed seed gives the same noise on each run, so results stay comparable.
    QRandomGenerator rng(42);
    std::vector<Sample> samples;
    for (int i = 0; i < nFrames; ++i) {
        QImage frame = picture.Render(i * 3, DemoPicture::Effects {});
        for (int y = 0; y < h; ++y) {
            uint8_t* p = frame.scanLine(y);
            for (int x = 0; x < w * 4; ++x) {
                if ((x & 3) == 3)
                    continue;
                // bounded(9) yields 0 to 8, so the offset is -4 to 4. Without the clamp, 254 + 4 =
                // 258 would wrap to 2, turning a bright byte dark.
                const int v = p[x] + int(rng.bounded(9)) - 4;
                p[x] = uint8_t(std::clamp(v, 0, 255));
            }
        }
        Sample s;
        // A frame that fails to encode is left out, so the result can hold fewer than nFrames
        // samples.
        if (encoder.Encode(frame.constBits(), w, h, int(frame.bytesPerLine()), s))
            samples.push_back(std::move(s));
    }
    return samples;
}

bool WriteStream(const QString& strPath, const std::vector<Sample>& samples)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const Sample& s : samples) {
        if (file.write(reinterpret_cast<const char*>(s.data()), qint64(s.size())) != qint64(s.size()))
            return false;
    }
    return true;
}

double MeanBytes(const std::vector<Sample>& samples)
{
    double dBytes = 0;
    for (const Sample& s : samples)
        dBytes += double(s.size());
    return samples.empty() ? 0 : dBytes / double(samples.size());
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    // For an even count this is the upper of the two middle values: {1, 2, 3, 4} gives index 2, so
    // 3.
    return v.empty() ? 0 : v[v.size() / 2];
}

namespace {
double ClockMs(clockid_t clock)
{
    timespec ts {};
    clock_gettime(clock, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}
} // namespace

double ThreadCpuMs()
{
    return ClockMs(CLOCK_THREAD_CPUTIME_ID);
}

double ProcessCpuMs()
{
    return ClockMs(CLOCK_PROCESS_CPUTIME_ID);
}

double ChildrenCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval& tv) { return double(tv.tv_sec) * 1e3 + double(tv.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

namespace {

double ToolRunCpuMs(const QString& strFfmpeg, const QString& strStream, int nLoops, const QStringList& lOutput)
{
    QProcess p;
    const double dCpu0 = ChildrenCpuMs();
    // The option counts extra passes, hence nLoops - 1: one loop passes 0 and reads the stream
    // once.
    QStringList args {"-hide_banner",
                      "-loglevel",
                      "fatal",
                      "-nostdin",
                      "-threads",
                      "1",
                      "-stream_loop",
                      QString::number(nLoops - 1),
                      "-f",
                      "mjpeg",
                      "-i",
                      strStream,
                      "-filter_threads",
                      "1"};
    args << lOutput << "-f"
         << "null"
         << "-";
    p.start(strFfmpeg, args);
    // Waiting also reaps the child, and the kernel adds its time to RUSAGE_CHILDREN only then. The
    // limit is ten minutes.
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    return ChildrenCpuMs() - dCpu0;
}

} // namespace

double ToolMsPerSample(const QString& strStream, int nSamples, int nLoops, const QStringList& lOutput)
{
    const QString strFfmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (strFfmpeg.isEmpty() || nSamples <= 0 || nLoops < 2)
        return -1;
    const double dOnce = ToolRunCpuMs(strFfmpeg, strStream, 1, lOutput);
    const double dMany = ToolRunCpuMs(strFfmpeg, strStream, nLoops, lOutput);
    if (dOnce < 0 || dMany < 0)
        return -1;
    // With 100 samples and 5 loops, the difference covers the 400 samples of the four extra
    // passes.
    return (dMany - dOnce) / (double(nSamples) * (nLoops - 1));
}

} // namespace BenchSupport
