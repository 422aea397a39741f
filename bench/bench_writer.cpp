// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Sustained H.264 encode rate of the recording writer (BGRA picture ->
// bicubic scale-and-convert to YUV 4:2:0 -> x264 -> AVI), beside the ffmpeg
// command-line tool encoding the same raw BGRA pictures with the same encoder
// settings, and a paced 1920x1080 run at 25 frames per second under a
// viewer-like load (MJPEG decode + scaled paint every 50 ms).
//
// Usage: bench_writer [frames]   (default 150 per size)
#include "recording/StreamMuxer.h"
#include "view/FramePacer.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
}

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include <time.h>

namespace {

// Both encoders get the same ten synthetic pictures, over and over, so their rates can be compared
// for each size. The throughput runs go as fast as the encoder allows; the paced runs follow a
// FramePacer while a second thread decodes and paints. CPU time leaves WriterRate through a
// global, which main copies right after the call. The 1920x1080 pictures are kept from the first
// part because the paced runs and the viewer load use them again.
constexpr int kDistinctPictures = 10;

// Something like a document under a camera: smooth paper, dark text-like
// strokes, a moving hand-sized shape, a little sensor noise.
std::vector<QImage> MakePictures(int w, int h)
{
    std::vector<QImage> pictures;
    // The fixed seed restarts the same noise sequence on each call, so repeated runs encode the
    // same pictures.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (int k = 0; k < kDistinctPictures; ++k) {
        // On a little-endian machine this format lies in memory as B, G, R and a filler byte,
        // which is what StreamMuxer is handed and what ffmpeg is told to expect as bgr0.
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(qRgb(235, 232, 220));
        QPainter p(&image);
        p.setPen(QPen(QColor(30, 30, 40), std::max(1, h / 400)));
        QFont font;
        font.setPixelSize(std::max(8, h / 40));
        p.setFont(font);
        // The baselines stay inside the picture: at height 1080 the first is at 90 and the last at
        // 90 + 29 * 1080 / 34 = 1011. Adding k to the number changes the text from one picture to
        // the next.
        for (int line = 0; line < 30; ++line)
            p.drawText(w / 10, h / 12 + line * h / 34,
                       QStringLiteral("Stagora line %1: the quick brown fox jumps over the lazy dog").arg(line + k));
        p.setBrush(QColor(200, 150, 120));
        p.setPen(Qt::NoPen);
        // The shape moves by a twentieth of the width per picture: at 1920 its centre goes from
        // 480 to 1344 in steps of 96, then jumps back when the pictures repeat.
        p.drawEllipse(QPoint(w / 4 + k * w / 20, h / 2), w / 8, h / 6);
        // Painting has to end before the pixels are changed directly through scanLine.
        p.end();
        for (int y = 0; y < h; ++y) {
            auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < w; x += 3) {
                // One value for all three channels changes brightness, not hue. The clamp matters
                // because qRgb keeps only the low 8 bits, so -1 would turn into 255.
                const int n = noise(rng);
                px[x] = qRgb(qBound(0, qRed(px[x]) + n, 255), qBound(0, qGreen(px[x]) + n, 255),
                             qBound(0, qBlue(px[x]) + n, 255));
            }
        }
        pictures.push_back(image);
    }
    return pictures;
}

struct Size
{
    int w, h, kbps;
};

// CPU time of the whole process (all threads), in milliseconds.
double ProcessCpuMs()
{
    // Encoder threads inside this process are counted, so the result can exceed the elapsed time.
    // The ffmpeg child process is not, which is why the table has a CPU column for the writer
    // only.
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// Set by WriterRate when a run completes and left as it was when that returns -1.
double g_dLastCpuMsPerFrame = 0;

double WriterRate(const QString& path, const Size& s, const std::vector<QImage>& pictures, int frames)
{
    // Returns pictures per second, or -1 if a stream or the header cannot be set up. Setting up is
    // not timed.
    StreamMuxer muxer(QFile::encodeName(path).toStdString(), "avi", "9.0");
    AudioStreamSettings audio;
    VideoStreamSettings video;
    video.nWidth = s.w;
    video.nHeight = s.h;
    video.nFrameRate = 25;
    video.nBitRate = s.kbps;
    if (!muxer.AddAudioStream(audio, "aac") || !muxer.AddVideoStream(video, "libx264") || !muxer.WriteHeader())
        return -1;
    QElapsedTimer timer;
    timer.start();
    const double cpu0 = ProcessCpuMs();
    for (int i = 0; i < frames; ++i) {
        // The picture's own size is passed on, not the output size in s; the two differ in main's
        // 1280x720 into 1920x1080 run.
        const QImage& image = pictures[static_cast<size_t>(i % kDistinctPictures)];
        muxer.EncodeVideo(image.constBits(), image.width(), image.height());
    }
    // Finishing comes before both clocks are read, so work the encoder still holds back is part of
    // the rate.
    muxer.Finish();
    g_dLastCpuMsPerFrame = (ProcessCpuMs() - cpu0) / frames;
    return frames * 1000.0 / static_cast<double>(timer.elapsed());
}

double FfmpegRate(const QString& dir, const Size& s, const std::vector<QImage>& pictures, int frames)
{
    const QString raw = dir + QStringLiteral("/pictures.bgra");
    QFile file(raw);
    if (!file.open(QIODevice::WriteOnly))
        return -1;
    // Four bytes per pixel leave no padding at the row ends, so the pictures can be written whole,
    // as rawvideo needs. This happens before the timer starts.
    for (const QImage& image : pictures)
        file.write(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    file.close();
    // -stream_loop counts the repeats after the first pass, hence the final - 1. For 150 frames it
    // is 159 / 10 - 1 = 14, giving 15 passes; for 25 it is 2, giving 30 pictures, which -frames:v
    // cuts to 25.
    const int loops = (frames + kDistinctPictures - 1) / kDistinctPictures - 1;
    const QString kbps = QString::number(s.kbps) + QLatin1Char('k');
    // The order matters to ffmpeg: options before -i describe the raw input, those after it the
    // output. That is why -pix_fmt appears twice.
    const QStringList args = {QStringLiteral("-y"),           QStringLiteral("-hide_banner"),
                              QStringLiteral("-loglevel"),    QStringLiteral("error"),
                              QStringLiteral("-f"),           QStringLiteral("rawvideo"),
                              QStringLiteral("-pix_fmt"),     QStringLiteral("bgr0"),
                              QStringLiteral("-s"),           QStringLiteral("%1x%2").arg(s.w).arg(s.h),
                              QStringLiteral("-framerate"),   QStringLiteral("25"),
                              QStringLiteral("-stream_loop"), QString::number(loops),
                              QStringLiteral("-i"),           raw,
                              QStringLiteral("-frames:v"),    QString::number(frames),
                              QStringLiteral("-sws_flags"),   QStringLiteral("bicubic"),
                              QStringLiteral("-pix_fmt"),     QStringLiteral("yuv420p"),
                              QStringLiteral("-c:v"),         QStringLiteral("libx264"),
                              QStringLiteral("-profile:v"),   QStringLiteral("main"),
                              QStringLiteral("-preset"),      QStringLiteral("superfast"),
                              QStringLiteral("-tune"),        QStringLiteral("zerolatency"),
                              QStringLiteral("-b:v"),         kbps,
                              QStringLiteral("-maxrate"),     kbps,
                              QStringLiteral("-minrate"),     kbps,
                              QStringLiteral("-bufsize"),     QStringLiteral("31457280"),
                              QStringLiteral("-g"),           QStringLiteral("375"),
                              QStringLiteral("-keyint_min"),  QStringLiteral("0"),
                              QStringLiteral("-qmin"),        QStringLiteral("10"),
                              QStringLiteral("-qmax"),        QStringLiteral("25"),
                              QStringLiteral("-threads"),     QStringLiteral("2"),
                              QStringLiteral("-thread_type"), QStringLiteral("frame"),
                              QStringLiteral("-an"),          QStringLiteral("-f"),
                              QStringLiteral("avi"),          dir + QStringLiteral("/ffmpeg.avi")};
    QProcess ffmpeg;
    QElapsedTimer timer;
    // Started before the process, so ffmpeg's start-up and its reading of the raw file count in
    // its rate.
    timer.start();
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return -1;
    }
    const double rate = frames * 1000.0 / static_cast<double>(timer.elapsed());
    QFile::remove(raw);
    return rate;
}

// What the viewer does while a recording runs, roughly: every 50 ms decode a
// 1920x1080 MJPEG sample and paint it scaled into a 1280x720 window.
class ViewerLoad
{
public:
    explicit ViewerLoad(const QImage& picture)
    {
        QByteArray jpeg;
        {
            // The inner block closes the buffer before the finished bytes are used.
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "JPG", 85);
        }
        // The thread gets its own copy of the JPEG bytes, since the local variable is gone once
        // the constructor returns.
        m_thread = std::thread([this, jpeg] {
            QImage window(1280, 720, QImage::Format_RGB32);
            auto next = std::chrono::steady_clock::now();
            while (m_bRunning) {
                QImage frame = QImage::fromData(jpeg, "JPG").convertToFormat(QImage::Format_RGB32);
                QPainter p(&window);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                p.drawImage(window.rect(), frame);
                p.end();
                // The deadline advances in fixed steps from the start, so a slow decode shortens
                // the next sleep instead of shifting the rhythm.
                next += std::chrono::milliseconds(50);
                std::this_thread::sleep_until(next);
            }
        });
    }
    ~ViewerLoad()
    {
        // The flag must be cleared before joining, or the loop would never end. The join waits for
        // the current pass, its sleep included; destroying a thread still joinable would terminate
        // the program.
        m_bRunning = false;
        m_thread.join();
    }

private:
    std::atomic<bool> m_bRunning {true};
    std::thread m_thread;
};

// The recording thread's loop at 25 frames per second for the given time:
// pictures encoded, picture times skipped because the encoder was late, and
// the mean and worst time of one picture.
void PacedRun(const QString& path, const std::vector<QImage>& pictures, int seconds, int nLookahead, int& nWritten,
              long long& llSkipped, double& dWorstMs, double& dMeanMs)
{
    StreamMuxer muxer(QFile::encodeName(path).toStdString(), "avi", "9.0");
    AudioStreamSettings audio;
    VideoStreamSettings video;
    video.nWidth = 1920;
    video.nHeight = 1080;
    video.nFrameRate = 25;
    video.nBitRate = 3072;
    video.nLookahead = nLookahead;
    // The results are cleared before anything can fail, so a failed setup reports zero pictures.
    nWritten = 0;
    llSkipped = 0;
    dWorstMs = 0;
    dMeanMs = 0;
    if (!muxer.AddAudioStream(audio, "aac") || !muxer.AddVideoStream(video, "libx264") || !muxer.WriteHeader())
        return;
    FramePacer pacer(25);
    QElapsedTimer total;
    total.start();
    double sum = 0;
    while (total.elapsed() < seconds * 1000LL) {
        QElapsedTimer t;
        t.start();
        const QImage& image = pictures[static_cast<size_t>(nWritten % kDistinctPictures)];
        muxer.EncodeVideo(image.constBits(), image.width(), image.height());
        ++nWritten;
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        sum += ms;
        dWorstMs = std::max(dWorstMs, ms);
        // The pacer works in microseconds since the run began, not in the time of this picture
        // alone.
        const FramePacer::Step step = pacer.AfterPicture(total.nsecsElapsed() / 1000);
        muxer.SkipVideo(step.llSkipped);
        llSkipped += step.llSkipped;
        // Even when the pacer asks for no wait, the loop sleeps 1 ms.
        std::this_thread::sleep_for(std::chrono::microseconds(step.llWaitUs > 0 ? step.llWaitUs : 1000));
    }
    dMeanMs = sum / std::max(1, nWritten);
    // Closing is timed separately and enters neither the mean nor the worst picture time.
    QElapsedTimer flush;
    flush.start();
    muxer.Finish();
    std::printf("  closing (flush + trailer): %lld ms\n", flush.elapsed());
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is chosen when QGuiApplication is constructed, so the default must be set
    // before that; a value from the environment wins. The application object is needed for drawing
    // text.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    // Text that is not a number gives 0 from atoi and so ends up as 20 frames.
    const int frames = argc > 1 ? std::max(20, atoi(argv[1])) : 150;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;

    std::printf("bench_writer: %d frames per size, %u hardware threads\n", frames, std::thread::hardware_concurrency());
    std::printf("%-10s %14s %14s %8s %16s\n", "size", "writer fps", "ffmpeg fps", "ratio", "writer CPU ms/f");
    const Size sizes[] = {{1280, 720, 1024}, {1920, 1080, 3072}};
    std::vector<QImage> full;
    for (const Size& s : sizes) {
        const std::vector<QImage> pictures = MakePictures(s.w, s.h);
        const double writer = WriterRate(dir.filePath(QStringLiteral("writer.avi")), s, pictures, frames);
        const double cpuPerFrame = g_dLastCpuMsPerFrame;
        const double ffmpeg = FfmpegRate(dir.path(), s, pictures, frames);
        // A ratio above 1 means the writer is faster than ffmpeg; 0 stands for a failed ffmpeg
        // run.
        std::printf("%4dx%-5d %14.1f %14.1f %8.2f %16.1f\n", s.w, s.h, writer, ffmpeg,
                    ffmpeg > 0 ? writer / ffmpeg : 0.0, cpuPerFrame);
        // The paced runs call full.front(), so the table of sizes must keep an entry 1920 wide.
        if (s.w == 1920)
            full = pictures;
    }

    // A 1280x720 camera picture stretched to 1920x1080 as well (the scale is then real).
    {
        const std::vector<QImage> small = MakePictures(1280, 720);
        const double writer =
            WriterRate(dir.filePath(QStringLiteral("writer.avi")), Size {1920, 1080, 3072}, small, frames);
        std::printf("1280x720 pictures into 1920x1080: writer %.1f fps\n", writer);
    }

    const int seconds = 8;
    for (int lookahead : {-1, 100}) {
        int written = 0;
        long long skipped = 0;
        double worst = 0, mean = 0;
        std::printf("paced 1920x1080 at 25 fps for %d s with a viewer-like load, rc-lookahead %s:\n", seconds,
                    lookahead < 0 ? "as tuned (0)" : "100");
        {
            // The load lives only in this block: it starts before the paced run and is stopped and
            // joined before the results are printed.
            ViewerLoad load(full.front());
            PacedRun(dir.filePath(QStringLiteral("paced.avi")), full, seconds, lookahead, written, skipped, worst,
                     mean);
        }
        // Keeping up means at least 95 % of the picture times were encoded: 190 of 200 in 8
        // seconds.
        std::printf("  pictures encoded %d, picture times skipped %lld (of %d), mean encode %.1f ms, "
                    "worst %.1f ms, budget 40 ms: %s\n",
                    written, skipped, seconds * 25, mean, worst,
                    written >= seconds * 25 * 95 / 100 ? "keeps up" : "falls behind");
    }
    double load[3] = {};
    if (getloadavg(load, 3) > 0)
        std::printf("machine load average (1 min) at the end: %.1f on %u hardware threads\n", load[0],
                    std::thread::hardware_concurrency());
    return 0;
}
