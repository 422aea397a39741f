// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Times the renderer's work per camera frame: SetImage plus one composition
// into the output slot, with no effect, 90 degree rotation, mirror, mosaic and
// the digital zoom at 2x and 4x, for two camera sizes. Beside them: one plain memcpy of the frame's bytes
// (the floor), and the pieces the figures are made of.
#include "view/DigitalZoom.h"
#include "view/ImageEffects.h"
#include "view/QTRender.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Times the view's image code at two camera sizes and sets it beside a plain copy of the same
// bytes. Every figure comes from Measure and is printed by Print. For each size the whole path
// from SetImage to RenderOutput is timed first, then the single steps, then ordinary Qt calls for
// the same jobs. The single steps share their images: one step's output is the input of later
// ones, so their order matters. The run count is odd, so the median is a real measurement.
constexpr int kRuns = 41;
// Untimed calls that come first, so that first-use costs such as allocating target images stay out
// of the figures. The work is thus called 44 times in all.
constexpr int kWarmup = 3;

struct Timing
{
    double median;
    double min;
};

// The work must be repeatable, since it runs many times on whatever its last call left behind.
// After sorting, index 20 of 41 has 20 runs on either side.
Timing Measure(const std::function<void()>& work)
{
    for (int i = 0; i < kWarmup; ++i)
        work();
    std::vector<double> times;
    times.reserve(kRuns);
    for (int i = 0; i < kRuns; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(times.begin(), times.end());
    return {times[kRuns / 2], times.front()};
}

// One line: median and fastest run, and the median against the floor.
void Print(const char* pszName, const Timing& t, double floorMs = 0)
{
    // A floor of zero leaves out the ratio column. A median of 3.0 ms over a floor of 1.5 ms
    // prints 2.0x.
    if (floorMs > 0)
        std::printf("  %-46s %8.2f %8.2f  %5.1fx\n", pszName, t.median, t.min, t.median / floorMs);
    else
        std::printf("  %-46s %8.2f %8.2f\n", pszName, t.median, t.min);
}

// Lets unique_ptr give up the renderer through Release() instead of delete.
struct RenderDeleter
{
    void operator()(QTRender* p) const { p->Release(); }
};

void BenchSize(int w, int h)
{
    // The camera's buffer: opaque BGRA, rows packed, wrapped as the view does.
    std::vector<quint32> camera(size_t(w) * h);
    // The fixed seed gives the same noise in every run of the program, so results can be compared.
    // The OR below sets alpha to 255.
    QRandomGenerator random(7);
    for (quint32& px : camera)
        px = random.generate() | 0xff000000u;
    // Wraps the vector without copying, so camera must outlive frame and must not be resized. The
    // row stride is w * 4 bytes, 7680 for a width of 1920.
    const QImage frame(reinterpret_cast<const uchar*>(camera.data()), w, h, w * 4, QImage::Format_ARGB32);
    std::vector<quint32> copy(camera.size());

    std::printf("%dx%d (%.1f MB per frame), %d runs, ms: median, fastest, median/floor\n", w, h,
                camera.size() * 4 / 1e6, kRuns);
    const Timing floorTime = Measure([&] { std::memcpy(copy.data(), camera.data(), camera.size() * 4); });
    // Passing its own median as the floor makes this line show 1.0x.
    Print("memcpy of the frame (floor)", floorTime, floorTime.median);
    const double floorMs = floorTime.median;

    struct Case
    {
        const char* name;
        int angle;
        bool mirror;
        bool mosaic;
        double zoom;
    };
    const Case cases[] = {
        {"SetImage + paint, no effect", 0, false, false, 1.0},
        {"SetImage + paint, 90 degree rotation", 90, false, false, 1.0},
        {"SetImage + paint, mirror", 0, true, false, 1.0},
        {"SetImage + paint, mosaic", 0, false, true, 1.0},
        {"SetImage + paint, digital zoom 2x", 0, false, false, 2.0},
        {"SetImage + paint, digital zoom 4x", 0, false, false, 4.0},
    };
    for (const Case& c : cases) {
        // A new renderer for each case, so no setting or buffer carries over from the case before.
        // The settings are made once, outside the timed work.
        std::unique_ptr<QTRender, RenderDeleter> render(new QTRender);
        render->SetRotation(c.angle);
        render->SetMirror(c.mirror);
        render->SetMosaic(c.mosaic);
        DigitalZoom zoom;
        zoom.SetZoom(c.zoom);
        render->SetCrop(zoom.CropFraction());
        Print(c.name, Measure([&] {
                  render->SetImage(frame);
                  render->RenderOutput();
              }),
              floorMs);
    }

    // The pieces.
    QImage picture;
    std::printf("  pieces:\n");
    // Also fills picture, which the steps below read.
    Print("SetImage copy (alpha forced to 255)", Measure([&] { ImageEffects::CopyOpaque(frame, picture); }));
    QImage slot;
    // Gives slot its size and content; the layer, mirror and mosaic steps then work on it.
    Print("picture into the output slot (memcpy)", Measure([&] { ImageEffects::CopyInto(picture, slot); }));
    QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    // A fully transparent layer leaves the slot's pixels as they were, so each run does the same
    // work. Setting up the painter is part of the time.
    Print("empty remark layer over it (premultiplied)", Measure([&] {
              QPainter painter(&slot);
              painter.drawImage(0, 0, layer);
          }));
    QImage rotated;
    Print("90 degree rotation (tiled)", Measure([&] { ImageEffects::Rotate(picture, 90, rotated); }));
    // Each run flips the result of the run before; after the 44 calls the slot is back as it was.
    Print("mirror in place", Measure([&] { ImageEffects::MirrorInPlace(slot); }));
    // From the second call on, this works on its own output.
    Print("mosaic in place", Measure([&] { ImageEffects::MosaicInPlace(slot); }));
    for (double dZoom : {2.0, 4.0}) {
        DigitalZoom zoom;
        zoom.SetZoom(dZoom);
        // Computed outside the timed work, so only the crop and scaling are measured.
        const QRect crop = zoom.CropRect(picture.size());
        Print(dZoom == 2.0 ? "digital zoom crop 2x (bilinear)" : "digital zoom crop 4x (bilinear)",
              Measure([&] { ImageEffects::CropInto(picture, crop, slot); }));
    }

    // What the obvious Qt calls would cost instead.
    std::printf("  for comparison:\n");
    // This replaces picture, and the Qt calls below read the converted image. Since alpha is 255
    // everywhere, premultiplying changes no colour.
    Print("QImage::convertToFormat(ARGB32_Premultiplied)",
          Measure([&] { picture = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied); }));
    QImage argbTarget(w, h, QImage::Format_ARGB32);
    QImage argbLayer(w, h, QImage::Format_ARGB32);
    argbLayer.fill(Qt::transparent);
    // QPainter blends in premultiplied form, so here it has to convert pixels that the
    // premultiplied case above can use directly.
    Print("empty remark layer over it (ARGB32 both)", Measure([&] {
              QPainter painter(&argbTarget);
              painter.drawImage(0, 0, argbLayer);
          }));
    Print("QImage::transformed(rotate 90, fast)",
          Measure([&] { rotated = picture.transformed(QTransform().rotate(90), Qt::FastTransformation); }));
    Print("QImage::mirrored(true, false)", Measure([&] { rotated = picture.mirrored(true, false); }));
    // Makes two new images per run, the cropped copy and the scaled result, while CropInto writes
    // into one that is kept.
    Print("QImage::copy(crop 2x).scaled(smooth)", Measure([&] {
              DigitalZoom zoom;
              zoom.SetZoom(2.0);
              rotated = picture.copy(zoom.CropRect(picture.size()))
                            .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
          }));
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[])
{
    // Must come before QGuiApplication, which picks its platform when constructed. A platform
    // already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchSize(1920, 1080);
    BenchSize(2592, 1944);
    return 0;
}
