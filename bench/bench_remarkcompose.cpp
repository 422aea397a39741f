// Time of composing the remark layer and its overlays over one 1920 x 1080
// frame, as the renderer does on every paint.
#include "annotation/RemarkLayer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

double MsPerCompose(const RemarkLayer& layer, QImage& frame, const QImage& picture, int rounds)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        QPainter painter(&frame);
        painter.drawImage(0, 0, picture);
        layer.Compose(painter);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6 / rounds;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int w = 1920;
    const int h = 1080;
    const int rounds = 60;

    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(QColor(40, 90, 140));
    QImage frame(w, h, QImage::Format_ARGB32_Premultiplied);

    RemarkLayer layer;
    layer.Reset(w, h);
    std::printf("frame %dx%d, %d rounds\n", w, h, rounds);
    std::printf("empty layer:            %.2f ms per compose\n", MsPerCompose(layer, frame, picture, rounds));

    layer.SetPen(QPen(Qt::yellow, 5));
    layer.SetRemarkType(RemarkLayer::OpDoodle);
    layer.MousePress(10, 10);
    for (int i = 1; i < 600; ++i)
        layer.MouseMove(10 + i * 3, 10 + (i * 37) % 1000, true);
    layer.MouseRelease(1900, 1000);
    std::printf("layer with a doodle:    %.2f ms per compose\n", MsPerCompose(layer, frame, picture, rounds));

    layer.SetRemarkType(RemarkLayer::OpEllipse);
    layer.MousePress(100, 100);
    layer.MouseMove(1500, 900, true);
    std::printf("ellipse preview:        %.2f ms per compose\n", MsPerCompose(layer, frame, picture, rounds));
    layer.MouseRelease(1500, 900);

    layer.SetRemarkType(RemarkLayer::OpEmphasize);
    layer.MousePress(400, 300);
    layer.MouseRelease(1400, 800);
    std::printf("emphasize overlay:      %.2f ms per compose\n", MsPerCompose(layer, frame, picture, rounds));
    return 0;
}
