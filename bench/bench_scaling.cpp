// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Scaling quality of the view: a printed page (text from 9 to 36 px, 1-px
// lines) shown smaller than its size, compared by structural similarity
// (SSIM, on luma, 11-px Gaussian window) against a Lanczos-3 downscale of
// the same page. Beside the view's area-average scaler: nearest-neighbour
// (QPainter's default, what the view drew before), bilinear (QPainter's
// smooth transformation), an exact area average in floating point (before
// and after rounding to 8 bits a channel), and Qt's own smooth scaling.
// Also the time each method takes per picture, and the page as a camera
// sends it (Motion-JPEG) shown after a full decode and after the decode at
// libjpeg-turbo's scale for the view.

#include "BenchSupport.h"

#include "sources/CameraFrame.h"
#include "sources/uvc/MjpegDecoder.h"
#include "sources/uvc/MjpegEncoder.h"
#include "support/PictureSsim.h"
#include "view/AreaScaler.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

using BenchSupport::Median;
using PictureSsim::Luma;
using PictureSsim::LumaOf;
using PictureSsim::Plane;
using PictureSsim::Ssim;
using PictureSsim::Transpose;

namespace {

QImage PrintedPage(int w, int h)
{
    QImage page(w, h, QImage::Format_RGB32);
    page.fill(QColor(250, 250, 247));
    QPainter p(&page);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(QColor(20, 20, 25));
    int y = h / 20;
    const char* pszText = "The quick brown fox jumps over the lazy dog 0123456789 (a, b, c) x + y = z;";
    for (int nPx : {9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36}) {
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(nPx);
        p.setFont(font);
        y += nPx + nPx / 2;
        p.drawText(QPoint(w / 24, y), QString::fromLatin1(pszText));
        font.setFamily(QStringLiteral("DejaVu Sans"));
        p.setFont(font);
        y += nPx + nPx / 3;
        p.drawText(QPoint(w / 24, y),
                   QStringLiteral("%1 px: Lorem ipsum dolor sit amet, consectetur adipiscing elit.").arg(nPx));
    }
    // 1-px lines: a ruled block, a grid, and slanted hairlines.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(0, 0, 0), 1));
    const int nTop = y + h / 30;
    for (int r = 0; r < 12; ++r)
        p.drawLine(w / 24, nTop + r * 5, w / 2, nTop + r * 5);
    for (int c = 0; c < 40; ++c)
        p.drawLine(w / 2 + w / 24 + c * 7, nTop, w / 2 + w / 24 + c * 7, nTop + h / 8);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (int k = 0; k < 10; ++k)
        p.drawLine(QPointF(w / 24, h - h / 10 + k * 4), QPointF(w - w / 24, h - h / 6 + k * 6));
    return page;
}

// One channel of a picture (shift 16 red, 8 green, 0 blue).
Plane Channel(const QImage& image, int nShift)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Plane out(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            out.at(x, y) = (row[x] >> nShift) & 0xFF;
    }
    return out;
}

// A separable resampling of one axis by a weight function of the distance
// in source pixels (already stretched to the scale).
using Kernel = std::function<std::vector<std::pair<int, double>>(int i)>;

Plane ResampleRows(const Plane& in, int nWidth, const Kernel& kernel)
{
    Plane out(nWidth, in.h);
    for (int x = 0; x < nWidth; ++x) {
        const auto taps = kernel(x);
        for (int y = 0; y < in.h; ++y) {
            double s = 0;
            for (const auto& t : taps)
                s += t.second * in.at(t.first, y);
            out.at(x, y) = s;
        }
    }
    return out;
}

Kernel LanczosKernel(int nSource, int nTarget)
{
    const double f = double(nSource) / nTarget;
    return [=](int i) {
        const double c = (i + 0.5) * f - 0.5;
        const double r = 3.0 * f;
        std::vector<std::pair<int, double>> taps;
        double sum = 0;
        for (int k = int(std::floor(c - r)); k <= int(std::ceil(c + r)); ++k) {
            const double d = (k - c) / f;
            if (std::abs(d) >= 3.0)
                continue;
            const double wgt =
                d == 0 ? 1.0 : 3.0 * std::sin(M_PI * d) * std::sin(M_PI * d / 3.0) / (M_PI * M_PI * d * d);
            taps.emplace_back(std::clamp(k, 0, nSource - 1), wgt);
            sum += wgt;
        }
        for (auto& t : taps)
            t.second /= sum;
        return taps;
    };
}

Kernel AreaKernel(int nSource, int nTarget)
{
    const double f = double(nSource) / nTarget;
    return [=](int i) {
        const double a = i * f;
        const double b = (i + 1) * f;
        std::vector<std::pair<int, double>> taps;
        for (int k = int(std::floor(a)); k < int(std::ceil(b)) && k < nSource; ++k)
            taps.emplace_back(k, (std::min(b, k + 1.0) - std::max(a, double(k))) / f);
        return taps;
    };
}

// The exact area average of each channel rounded to the nearest level (a
// half up), in integers: in units of 1 / (source * target) per axis, source
// pixel k spans [k * target, (k + 1) * target).
QImage ExactAreaAverage(const QImage& page, int w, int h)
{
    const QImage src = page.convertToFormat(QImage::Format_RGB32);
    const int64_t sw = src.width();
    const int64_t sh = src.height();
    const int64_t llUnits = sw * sh;
    QImage out(w, h, QImage::Format_RGB32);
    for (int64_t y = 0; y < h; ++y) {
        for (int64_t x = 0; x < w; ++x) {
            int64_t allSum[3] = {0, 0, 0};
            for (int64_t sy = y * sh / h; sy < sh && sy * h < (y + 1) * sh; ++sy) {
                const int64_t wy = std::min((y + 1) * sh, (sy + 1) * h) - std::max(y * sh, sy * h);
                const QRgb* row = reinterpret_cast<const QRgb*>(src.constScanLine(int(sy)));
                for (int64_t sx = x * sw / w; sx < sw && sx * w < (x + 1) * sw; ++sx) {
                    const int64_t wxy = wy * (std::min((x + 1) * sw, (sx + 1) * w) - std::max(x * sw, sx * w));
                    allSum[0] += wxy * qRed(row[sx]);
                    allSum[1] += wxy * qGreen(row[sx]);
                    allSum[2] += wxy * qBlue(row[sx]);
                }
            }
            int anLevel[3];
            for (int c = 0; c < 3; ++c)
                anLevel[c] = int((2 * allSum[c] + llUnits) / (2 * llUnits));
            out.setPixel(int(x), int(y), qRgb(anLevel[0], anLevel[1], anLevel[2]));
        }
    }
    return out;
}

Plane Resample(const Plane& in, int w, int h, Kernel (*make)(int, int))
{
    const Plane rows = ResampleRows(in, w, make(in.w, w));
    return Transpose(ResampleRows(Transpose(rows), h, make(in.h, h)));
}

// Processor time of the whole process (a method may use worker threads).
double ProcessCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Cost
{
    double dCpu;
    double dWall;
};

Cost TimeMs(const std::function<void()>& work)
{
    std::vector<double> cpu, wall;
    for (int i = 0; i < 9; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double t0 = ProcessCpuMs();
        work();
        cpu.push_back(ProcessCpuMs() - t0);
        wall.push_back(timer.nsecsElapsed() / 1e6);
    }
    return {Median(cpu), Median(wall)};
}

QImage Painted(const QImage& page, int w, int h, bool bSmooth)
{
    QImage out(w, h, QImage::Format_RGB32);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform, bSmooth);
    p.drawImage(QRect(0, 0, w, h), page);
    return out;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::printf("Printed page shown smaller: SSIM against a Lanczos-3 downscale (1 = identical), time per picture\n\n");
    const QSize sizes[][2] = {{{2592, 1944}, {929, 697}},
                              {{1920, 1080}, {929, 523}},
                              {{2592, 1944}, {1296, 972}},
                              {{3264, 2448}, {929, 697}}};
    for (const auto& pair : sizes) {
        const QSize src = pair[0];
        const QSize dst = pair[1];
        const int w = dst.width();
        const int h = dst.height();
        const QImage page = PrintedPage(src.width(), src.height()).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const Plane reference = Resample(Luma(page), w, h, &LanczosKernel);
        std::printf("%dx%d -> %dx%d\n", src.width(), src.height(), w, h);
        std::printf("  %-44s %8s %8s %8s\n", "method", "SSIM", "cpu ms", "wall ms");

        QImage out;
        Cost dMs = TimeMs([&] { out = Painted(page, w, h, false); });
        std::printf("  %-44s %8.5f %8.2f %8.2f\n", "nearest neighbour (QPainter, before)", Ssim(Luma(out), reference),
                    dMs.dCpu, dMs.dWall);
        dMs = TimeMs([&] { out = Painted(page, w, h, true); });
        std::printf("  %-44s %8.5f %8.2f %8.2f\n", "bilinear (QPainter smooth)", Ssim(Luma(out), reference), dMs.dCpu,
                    dMs.dWall);
        dMs = TimeMs([&] { out = page.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation); });
        std::printf("  %-44s %8.5f %8.2f %8.2f\n", "Qt smooth scaling (QImage::scaled)", Ssim(Luma(out), reference),
                    dMs.dCpu, dMs.dWall);
        // Exact weights, per channel. Not rounded (floating point): what no
        // 8-bit picture can hold. Rounded to the nearest level (integers):
        // the best 8-bit picture an area average can give, measured through
        // the same luma as every other method's picture.
        const Plane red = Resample(Channel(page, 16), w, h, &AreaKernel);
        const Plane green = Resample(Channel(page, 8), w, h, &AreaKernel);
        const Plane blue = Resample(Channel(page, 0), w, h, &AreaKernel);
        Plane unrounded(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                unrounded.at(x, y) = LumaOf(red.at(x, y), green.at(x, y), blue.at(x, y));
        const QImage exact = ExactAreaAverage(page, w, h);
        std::printf("  %-44s %8.5f %8s %8s\n", "area average, exact, not rounded", Ssim(unrounded, reference), "-",
                    "-");
        const double dArea = Ssim(Luma(exact), reference);
        std::printf("  %-44s %8.5f %8s %8s\n", "area average, exact, rounded to 8-bit RGB", dArea, "-", "-");
        AreaScaler scaler;
        dMs = TimeMs([&] { scaler.Scale(page, w, h, out); });
        const double dOurs = Ssim(Luma(out), reference);
        std::printf("  %-44s %8.5f %8.2f %8.2f  (%+.5f against the exact 8-bit area average)\n",
                    "view: AreaScaler (area average, exact)", dOurs, dMs.dCpu, dMs.dWall, dOurs - dArea);
        // How far the view's pixels are from the exact 8-bit ones.
        int nDiffer = 0;
        int nMost = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int nShift : {0, 8, 16}) {
                    const int nDiff =
                        std::abs(int((out.pixel(x, y) >> nShift) & 0xFF) - int((exact.pixel(x, y) >> nShift) & 0xFF));
                    nDiffer += nDiff != 0;
                    nMost = std::max(nMost, nDiff);
                }
            }
        }
        std::printf("  %-44s %d of %d channels (%.3f %%) differ from the exact 8-bit ones, by at most %d\n", "",
                    nDiffer, 3 * w * h, 100.0 * nDiffer / (3.0 * w * h), nMost);
        // The page as a camera sends it (Motion-JPEG, 4:2:2, quantiser 4):
        // decoded in full and shrunk, as the view did; decoded by
        // libjpeg-turbo at the smallest of its scales that is still at least
        // the shown size, then shrunk the rest of the way; and decoded to its
        // planes at that scale, the planes shrunk to the shown size before
        // the colour conversion, as the camera now does for the view (the
        // copy of that picture stands for the view's 1:1 draw).
        std::vector<uint8_t> vecJpeg;
        MjpegEncoder encoder(4, MjpegEncoder::Chroma::Yuv422);
        const QImage bgra = page.convertToFormat(QImage::Format_RGB32);
        MjpegDecoder decoder;
        if (encoder.Encode(bgra.constBits(), bgra.width(), bgra.height(), int(bgra.bytesPerLine()), vecJpeg)) {
            // The view's choice, and libjpeg-turbo's 1/2 scale whatever the
            // shrink after it (asked for as exactly half the size).
            const int w2 = MjpegDecoder::ScaledSide(src.width(), 2);
            const int h2 = MjpegDecoder::ScaledSide(src.height(), 2);
            const struct
            {
                const char* pszName;
                int nMinWidth, nMinHeight;
                bool bExact;
            } ways[] = {{"JPEG: full decode + AreaScaler (before)", 0, 0, false},
                        {"JPEG: decode scale for the view + AreaScaler", w, h, false},
                        {"JPEG: 1/2 decode + AreaScaler", w2, h2, false},
                        {"JPEG: planes shrunk to the view's size (now)", w, h, true}};
            double dBefore = 0;
            for (const auto& way : ways) {
                dMs = TimeMs([&] {
                    const bool bDecoded =
                        way.bExact
                            ? decoder.DecodeToSize(vecJpeg.data(), vecJpeg.size(), way.nMinWidth, way.nMinHeight)
                            : decoder.DecodeAtLeast(vecJpeg.data(), vecJpeg.size(), way.nMinWidth, way.nMinHeight);
                    // A picture already at the shown size is shown as it is.
                    const QImage decoded =
                        CameraFrame::Wrap(decoder.Buffer(), decoder.Capacity(), decoder.Width(), decoder.Height());
                    if (bDecoded && decoded.size() == QSize(w, h))
                        out = decoded.copy();
                    else if (bDecoded)
                        scaler.Scale(decoded, w, h, out);
                });
                const double dSsim = Ssim(Luma(out), reference);
                if (way.nMinWidth == 0)
                    dBefore = dSsim;
                std::printf("  %-44s %8.5f %8.2f %8.2f  (decoded at %dx%d; SSIM %+.5f)\n", way.pszName, dSsim, dMs.dCpu,
                            dMs.dWall, decoder.Width(), decoder.Height(), dSsim - dBefore);
            }
        }
        std::printf("\n");
    }
    return 0;
}
