// Times the renderer's work per camera frame: SetImage plus one composition
// into the output slot, with no effect, 90 degree rotation, mirror and mosaic,
// for two camera sizes. Beside them: one plain memcpy of the frame's bytes
// (the floor), and the pieces the figures are made of.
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

constexpr int RUNS = 41;
constexpr int WARMUP = 3;

double MedianMs(const std::function<void()>& work)
{
    for (int i = 0; i < WARMUP; ++i)
        work();
    std::vector<double> times;
    times.reserve(RUNS);
    for (int i = 0; i < RUNS; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        work();
        const auto t1 = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::nth_element(times.begin(), times.begin() + RUNS / 2, times.end());
    return times[RUNS / 2];
}

struct RenderDeleter
{
    void operator()(QTRender* p) const { p->Release(); }
};

void BenchSize(int w, int h)
{
    // The camera's buffer: opaque BGRA, rows packed, wrapped as the view does.
    std::vector<quint32> camera(size_t(w) * h);
    QRandomGenerator random(7);
    for (quint32& px : camera)
        px = random.generate() | 0xff000000u;
    const QImage frame(reinterpret_cast<const uchar*>(camera.data()), w, h, w * 4, QImage::Format_ARGB32);
    std::vector<quint32> copy(camera.size());

    std::printf("%dx%d (%.1f MB per frame), median of %d runs, ms\n", w, h, camera.size() * 4 / 1e6, RUNS);
    const double floorMs = MedianMs([&] { std::memcpy(copy.data(), camera.data(), camera.size() * 4); });
    std::printf("  %-44s %8.2f\n", "memcpy of the frame (floor)", floorMs);

    struct Case
    {
        const char* name;
        int angle;
        bool mirror;
        bool mosaic;
    };
    const Case cases[] = {
        {"SetImage + paint, no effect", 0, false, false},
        {"SetImage + paint, 90 degree rotation", 90, false, false},
        {"SetImage + paint, mirror", 0, true, false},
        {"SetImage + paint, mosaic", 0, false, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QTRender, RenderDeleter> render(new QTRender);
        render->SetRotation(c.angle);
        render->SetMirror(c.mirror);
        render->SetMosaic(c.mosaic);
        const double ms = MedianMs([&] {
            render->SetImage(frame);
            render->RenderOutput();
        });
        std::printf("  %-44s %8.2f  (%.1fx floor)\n", c.name, ms, ms / floorMs);
    }

    // The pieces.
    QImage picture;
    std::printf("  pieces:\n");
    std::printf("  %-44s %8.2f\n", "SetImage copy (alpha forced to 255)",
                MedianMs([&] { ImageEffects::CopyOpaque(frame, picture); }));
    QImage slot;
    std::printf("  %-44s %8.2f\n", "picture into the output slot (memcpy)",
                MedianMs([&] { ImageEffects::CopyInto(picture, slot); }));
    QImage layer(w, h, QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    std::printf("  %-44s %8.2f\n", "empty remark layer over it (premultiplied)", MedianMs([&] {
                    QPainter painter(&slot);
                    painter.drawImage(0, 0, layer);
                }));
    QImage rotated;
    std::printf("  %-44s %8.2f\n", "90 degree rotation (tiled)",
                MedianMs([&] { ImageEffects::Rotate(picture, 90, rotated); }));
    std::printf("  %-44s %8.2f\n", "mirror in place", MedianMs([&] { ImageEffects::MirrorInPlace(slot); }));
    std::printf("  %-44s %8.2f\n", "mosaic in place", MedianMs([&] { ImageEffects::MosaicInPlace(slot); }));

    // What the obvious Qt calls would cost instead.
    std::printf("  for comparison:\n");
    std::printf("  %-44s %8.2f\n", "QImage::convertToFormat(ARGB32_Premultiplied)",
                MedianMs([&] { picture = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied); }));
    QImage argbTarget(w, h, QImage::Format_ARGB32);
    QImage argbLayer(w, h, QImage::Format_ARGB32);
    argbLayer.fill(Qt::transparent);
    std::printf("  %-44s %8.2f\n", "empty remark layer over it (ARGB32 both)", MedianMs([&] {
                    QPainter painter(&argbTarget);
                    painter.drawImage(0, 0, argbLayer);
                }));
    std::printf("  %-44s %8.2f\n", "QImage::transformed(rotate 90, fast)", MedianMs([&] {
                    rotated = picture.transformed(QTransform().rotate(90), Qt::FastTransformation);
                }));
    std::printf("  %-44s %8.2f\n", "QImage::mirrored(true, false)",
                MedianMs([&] { rotated = picture.mirrored(true, false); }));
    std::printf("\n");
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    BenchSize(1920, 1080);
    BenchSize(2592, 1944);
    return 0;
}
