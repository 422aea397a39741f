// MJPEG decode to BGRA: Stagora's decoder with libjpeg-turbo (its normal
// path), the same decoder on FFmpeg alone (its fallback path), and the ffmpeg
// command-line tool decoding the same samples to BGRA, in the same run.
//
// Samples: the demo camera's printed page with sensor-like noise, encoded by
// FFmpeg's MJPEG encoder as 4:2:2 and as 4:2:0 at quantiser 4 (the size a
// document camera sends at these resolutions).
//
// All sides are measured as processor time (user + system) per frame over
// whole passes, which other programs on a shared machine do not inflate the
// way they inflate wall time; the tool's start-up is taken out. Runs of the
// tool and passes of ours alternate, and the median of the repeats is
// reported.
//
// Last, libjpeg-turbo's fast DCT and fast upsampling against the accurate
// ones the decoder uses: time and the largest difference of any pixel.

#include "BenchSupport.h"

#include "sources/uvc/MjpegDecoder.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace BenchSupport;

namespace {

constexpr int kFrames = 30;      // distinct samples per size
constexpr int kRounds = 3;       // passes over them per measurement of ours
constexpr int kToolLoops = 4;    // passes over them per long run of the tool
constexpr int kRepeats = 5;      // alternating measurements of all sides (median)

// Processor ms per frame of kRounds passes of the decoder over the samples.
double DecoderMs(MjpegDecoder& decoder, const std::vector<Sample>& samples, MjpegDecoder::Outcome eWanted, bool* pbOk)
{
    const double dCpu0 = ThreadCpuMs();
    for (int r = 0; r < kRounds; ++r) {
        for (const Sample& s : samples)
            *pbOk = decoder.Decode(s.data(), s.size()) && decoder.LastOutcome() == eWanted && *pbOk;
    }
    return (ThreadCpuMs() - dCpu0) / (double(samples.size()) * kRounds);
}

// libjpeg-turbo with the given flags: processor ms per frame, and the
// pictures of the first sample.
double TurboMs(tjhandle h, const std::vector<Sample>& samples, int w, int hgt, int nFlags, std::vector<uint8_t>& first)
{
    std::vector<uint8_t> buffer(size_t(w) * hgt * 4);
    const double dCpu0 = ThreadCpuMs();
    for (int r = 0; r < kRounds; ++r) {
        for (const Sample& s : samples)
            tjDecompress2(h, s.data(), static_cast<unsigned long>(s.size()), buffer.data(), w, w * 4, hgt, TJPF_BGRA,
                          nFlags);
    }
    const double dMs = (ThreadCpuMs() - dCpu0) / (double(samples.size()) * kRounds);
    tjDecompress2(h, samples[0].data(), static_cast<unsigned long>(samples[0].size()), buffer.data(), w, w * 4, hgt,
                  TJPF_BGRA, nFlags);
    first = buffer;
    return dMs;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv); // the test picture draws text

    QTemporaryDir dir;
    std::printf("MJPEG decode to BGRA, one thread, %d camera-like samples per size\n", kFrames);
    std::printf("ms = processor time per frame (median of %d alternating measurements)\n", kRepeats);
    std::printf("%-10s %-6s %7s | %8s %8s %8s | %12s %12s\n", "size", "chroma", "sample", "turbo", "ffmpeg", "tool",
                "tool/turbo", "tool/ffmpeg");

    bool bAllOk = true;
    struct Fast
    {
        QString label;
        double dAccurate, dFast;
        int nMaxDiff;
    };
    std::vector<Fast> vecFast;
    const QSize sizes[] = {{1280, 720}, {1920, 1080}, {2592, 1944}};
    for (const QSize& size : sizes) {
        for (MjpegEncoder::Chroma eChroma : {MjpegEncoder::Chroma::Yuv422, MjpegEncoder::Chroma::Yuv420}) {
            const int w = size.width();
            const int h = size.height();
            const std::vector<Sample> samples = CameraSamples(w, h, kFrames, eChroma);
            const QString strStream = dir.filePath(QString("samples_%1x%2.mjpeg").arg(w).arg(h));
            bool bOk = int(samples.size()) == kFrames && WriteStream(strStream, samples);

            // As the USB camera uses it: one buffer (the camera keeps its last good picture).
            MjpegDecoder turbo(MjpegDecoder::Engine::TurboJpegFirst, MjpegDecoder::Buffering::Single);
            MjpegDecoder ffmpeg(MjpegDecoder::Engine::FFmpegOnly);
            std::vector<double> vecTurbo, vecFfmpeg, vecTool;
            for (int i = 0; i < kRepeats && bOk; ++i) {
                const double dTool = ToolMsPerSample(strStream, kFrames, kToolLoops, {"-pix_fmt", "bgra"});
                if (dTool > 0)
                    vecTool.push_back(dTool);
                vecTurbo.push_back(DecoderMs(turbo, samples, MjpegDecoder::Outcome::DecodedTurboJpeg, &bOk));
                vecFfmpeg.push_back(DecoderMs(ffmpeg, samples, MjpegDecoder::Outcome::DecodedFFmpeg, &bOk));
            }
            bAllOk = bAllOk && bOk;
            const double dTurbo = Median(vecTurbo);
            const double dFfmpeg = Median(vecFfmpeg);
            const double dTool = vecTool.size() == size_t(kRepeats) ? Median(vecTool) : -1;
            const QString label = QString("%1x%2").arg(w).arg(h);
            const char* pszChroma = eChroma == MjpegEncoder::Chroma::Yuv422 ? "4:2:2" : "4:2:0";
            if (dTool > 0)
                std::printf("%-10s %-6s %5.0fKB | %8.2f %8.2f %8.2f | %11.2fx %11.2fx\n", qPrintable(label), pszChroma,
                            MeanBytes(samples) / 1024, dTurbo, dFfmpeg, dTool, dTool / dTurbo, dTool / dFfmpeg);
            else
                std::printf("%-10s %-6s %5.0fKB | %8.2f %8.2f %8s | %12s %12s\n", qPrintable(label), pszChroma,
                            MeanBytes(samples) / 1024, dTurbo, dFfmpeg, "n/a", "-", "-");

            if (eChroma == MjpegEncoder::Chroma::Yuv422 && bOk) {
                tjhandle hTurbo = tjInitDecompress();
                std::vector<uint8_t> accurate, fast;
                Fast f{label, 0, 0, 0};
                f.dAccurate = TurboMs(hTurbo, samples, w, h, TJFLAG_ACCURATEDCT, accurate);
                f.dFast = TurboMs(hTurbo, samples, w, h, TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE, fast);
                for (size_t i = 0; i < accurate.size(); ++i)
                    f.nMaxDiff = std::max(f.nMaxDiff, std::abs(int(accurate[i]) - int(fast[i])));
                tjDestroy(hTurbo);
                vecFast.push_back(f);
            }
        }
    }
    std::printf("\n(x = how many times faster than the tool: tool ms / ours ms)\n");
    std::printf("\nlibjpeg-turbo fast DCT + fast upsampling against the accurate ones (4:2:2):\n");
    std::printf("%-10s %10s %10s %14s\n", "size", "accurate", "fast", "max pixel diff");
    for (const Fast& f : vecFast)
        std::printf("%-10s %10.2f %10.2f %14d\n", qPrintable(f.label), f.dAccurate, f.dFast, f.nMaxDiff);
    if (!bAllOk)
        std::printf("WARNING: some samples failed to encode or decode\n");
    return bAllOk ? 0 : 1;
}
