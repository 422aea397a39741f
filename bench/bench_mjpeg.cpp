// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// MJPEG decode to BGRA, in the same run on the same samples:
// - ours, libjpeg-turbo: Stagora's decoder on its normal path (header check,
//   tjDecompress2 into the one picture buffer the camera uses);
// - bare tjDecompress2: libjpeg-turbo's own call alone, with the same flags
//   into one buffer allocated once: the floor for the path above;
// - ours, FFmpeg: the same decoder on FFmpeg alone (its fallback path:
//   FFmpeg's MJPEG decoder, then libswscale to BGRA);
// - ffmpeg tool: the ffmpeg program decoding the stream file to BGRA raw
//   video into /dev/null (demuxing, FFmpeg's decoder, libswscale colour
//   conversion, its own frame handling), start-up taken out.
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

constexpr int kFrames = 30;   // distinct samples per size
constexpr int kRounds = 3;    // passes over them per measurement of ours
constexpr int kToolLoops = 4; // passes over them per long run of the tool
constexpr int kRepeats = 5;   // alternating measurements of all sides (median)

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
// picture of the first sample when pFirst is given.
double TurboMs(tjhandle h, const std::vector<Sample>& samples, int w, int hgt, int nFlags,
               std::vector<uint8_t>* pFirst = nullptr)
{
    std::vector<uint8_t> buffer(size_t(w) * hgt * 4);
    const double dCpu0 = ThreadCpuMs();
    for (int r = 0; r < kRounds; ++r) {
        for (const Sample& s : samples)
            tjDecompress2(h, s.data(), static_cast<unsigned long>(s.size()), buffer.data(), w, w * 4, hgt, TJPF_BGRA,
                          nFlags);
    }
    const double dMs = (ThreadCpuMs() - dCpu0) / (double(samples.size()) * kRounds);
    if (pFirst) {
        tjDecompress2(h, samples[0].data(), static_cast<unsigned long>(samples[0].size()), buffer.data(), w, w * 4, hgt,
                      TJPF_BGRA, nFlags);
        *pFirst = buffer;
    }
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
    std::printf("ours turbo = our decoder, libjpeg-turbo path (header check + tjDecompress2 into the camera's buffer)\n"
                "bare tj    = libjpeg-turbo's tjDecompress2 alone, same flags, one buffer (the floor)\n"
                "ours ffmpeg = our decoder, FFmpeg path (FFmpeg's decoder + libswscale to BGRA)\n"
                "tool       = ffmpeg program, stream file to BGRA (demux + decode + libswscale), start-up out\n");
    std::printf("%-10s %-6s %7s | %10s %8s %11s %8s | %10s %10s\n", "size", "chroma", "sample", "ours turbo", "bare tj",
                "ours ffmpeg", "tool", "ours/bare", "tool/ours");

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
            tjhandle hBare = tjInitDecompress();
            std::vector<double> vecTurbo, vecBare, vecFfmpeg, vecTool;
            for (int i = 0; i < kRepeats && bOk; ++i) {
                const double dTool = ToolMsPerSample(strStream, kFrames, kToolLoops, {"-pix_fmt", "bgra"});
                if (dTool > 0)
                    vecTool.push_back(dTool);
                vecTurbo.push_back(DecoderMs(turbo, samples, MjpegDecoder::Outcome::DecodedTurboJpeg, &bOk));
                vecBare.push_back(TurboMs(hBare, samples, w, h, MjpegDecoder::TurboFlags()));
                vecFfmpeg.push_back(DecoderMs(ffmpeg, samples, MjpegDecoder::Outcome::DecodedFFmpeg, &bOk));
            }
            tjDestroy(hBare);
            bAllOk = bAllOk && bOk;
            const double dTurbo = Median(vecTurbo);
            const double dBare = Median(vecBare);
            const double dFfmpeg = Median(vecFfmpeg);
            const double dTool = vecTool.size() == size_t(kRepeats) ? Median(vecTool) : -1;
            const QString label = QString("%1x%2").arg(w).arg(h);
            const char* pszChroma = eChroma == MjpegEncoder::Chroma::Yuv422 ? "4:2:2" : "4:2:0";
            if (dTool > 0)
                std::printf("%-10s %-6s %5.0fKB | %10.2f %8.2f %11.2f %8.2f | %9.2fx %9.2fx\n", qPrintable(label),
                            pszChroma, MeanBytes(samples) / 1024, dTurbo, dBare, dFfmpeg, dTool, dTurbo / dBare,
                            dTool / dTurbo);
            else
                std::printf("%-10s %-6s %5.0fKB | %10.2f %8.2f %11.2f %8s | %9.2fx %10s\n", qPrintable(label),
                            pszChroma, MeanBytes(samples) / 1024, dTurbo, dBare, dFfmpeg, "n/a", dTurbo / dBare, "-");

            if (eChroma == MjpegEncoder::Chroma::Yuv422 && bOk) {
                tjhandle hTurbo = tjInitDecompress();
                std::vector<uint8_t> accurate, fast;
                Fast f {label, 0, 0, 0};
                f.dAccurate = TurboMs(hTurbo, samples, w, h, TJFLAG_ACCURATEDCT, &accurate);
                f.dFast = TurboMs(hTurbo, samples, w, h, TJFLAG_FASTDCT | TJFLAG_FASTUPSAMPLE, &fast);
                for (size_t i = 0; i < accurate.size(); ++i)
                    f.nMaxDiff = std::max(f.nMaxDiff, std::abs(int(accurate[i]) - int(fast[i])));
                tjDestroy(hTurbo);
                vecFast.push_back(f);
            }
        }
    }
    std::printf("\n(ours/bare = our libjpeg-turbo path over the bare call; tool/ours = the tool over it)\n");
    std::printf("\nlibjpeg-turbo fast DCT + fast upsampling against the accurate ones (4:2:2):\n");
    std::printf("%-10s %10s %10s %14s\n", "size", "accurate", "fast", "max pixel diff");
    for (const Fast& f : vecFast)
        std::printf("%-10s %10.2f %10.2f %14d\n", qPrintable(f.label), f.dAccurate, f.dFast, f.nMaxDiff);
    if (!bAllOk)
        std::printf("WARNING: some samples failed to encode or decode\n");
    return bAllOk ? 0 : 1;
}
