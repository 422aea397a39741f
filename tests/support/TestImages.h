// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>

// Pictures for the picture-pipeline tests.
namespace TestImages {

// An opaque Format_ARGB32 picture of pseudo-random pixels (the same for the
// same seed), so any misplaced pixel shows.
QImage Noise(int nWidth, int nHeight, quint32 nSeed = 1);

// Reference of the renderer's pixelation: every pixel takes the value of the
// top-left pixel of its 10 x 10 block.
QImage Pixelated(const QImage& image, int nBlock = 10);

// One-pixel columns, black and white by turns (black first): the finest
// print, which point sampling breaks up and an area average turns grey.
QImage Columns(int nWidth, int nHeight);

} // namespace TestImages
