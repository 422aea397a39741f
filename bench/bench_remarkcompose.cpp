// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Time of composing the remark layer and its overlays over one 1920 x 1080
// frame, as the renderer does on every paint; and the undo history's memory
// for 50 strokes on such a layer with the time of one undo, beside a history
// that would keep a copy of the whole layer per step.
#include "annotation/RemarkLayer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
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

    layer.SetSpotDarkness(60);
    std::printf("emphasize at 60 %%:      %.2f ms per compose\n", MsPerCompose(layer, frame, picture, rounds));

    // Undo: 50 doodle strokes, each right across the layer.
    RemarkLayer undo;
    undo.Reset(w, h);
    undo.SetPen(QPen(Qt::yellow, 7));
    undo.SetRemarkType(RemarkLayer::OpDoodle);
    QElapsedTimer timer;
    timer.start();
    for (int s = 0; s < 50; ++s) {
        undo.MousePress(10, 10 + s * 20);
        for (int i = 1; i < 120; ++i)
            undo.MouseMove(10 + i * 15, 10 + s * 20 + (i % 4) * 12, true);
        undo.MouseRelease(1900, 20 + s * 20);
    }
    const double msStrokes = double(timer.nsecsElapsed()) / 1e6 / 50;
    const double mib = 1024.0 * 1024.0;
    const std::size_t layerBytes = std::size_t(w) * h * 4;
    std::printf("undo history, 50 strokes on %dx%d: steps %.2f MiB, in all %.2f MiB "
                "(layer copy per step: %.1f MiB)\n",
                w, h, double(undo.History().StepBytes()) / mib, double(undo.History().MemoryBytes()) / mib,
                double(layerBytes) * 50 / mib);
    std::printf("one stroke with its undo step: %.2f ms\n", msStrokes);
    timer.restart();
    int nUndone = 0;
    while (undo.Undo())
        ++nUndone;
    const double msUndo = double(timer.nsecsElapsed()) / 1e6 / std::max(nUndone, 1);
    timer.restart();
    for (int i = 0; i < nUndone; ++i)
        undo.Redo();
    const double msRedo = double(timer.nsecsElapsed()) / 1e6 / std::max(nUndone, 1);
    // Reference: restoring a whole-layer copy, what a snapshot history does.
    QImage copy = undo.Layer().copy();
    timer.restart();
    for (int i = 0; i < 50; ++i) {
        QImage restored = copy.copy();
        copy = restored;
    }
    const double msCopy = double(timer.nsecsElapsed()) / 1e6 / 50;
    std::printf("one undo: %.3f ms, one redo: %.3f ms (whole-layer copy: %.3f ms)\n", msUndo, msRedo, msCopy);
    return 0;
}
