// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>

#include <vector>

// Structural similarity (SSIM) of two pictures of one size, on luma with an
// 11-pixel Gaussian window (sigma 1.5): 1 for identical pictures. Shared by
// the tests and the scaling benchmarks.
namespace PictureSsim {

// One channel of doubles.
struct Plane
{
    int w = 0;
    int h = 0;
    std::vector<double> v;
    Plane(int nWidth, int nHeight)
        : w(nWidth)
        , h(nHeight)
        , v(size_t(nWidth) * nHeight, 0.0)
    {
    }
    double& at(int x, int y) { return v[size_t(y) * w + x]; }
    double at(int x, int y) const { return v[size_t(y) * w + x]; }
};

double LumaOf(double dRed, double dGreen, double dBlue);
Plane Luma(const QImage& image);
Plane Transpose(const Plane& in);
// SSIM of two planes of one size.
double Ssim(const Plane& a, const Plane& b);
// SSIM of the lumas of two pictures; 0 when their sizes differ.
double Ssim(const QImage& a, const QImage& b);

} // namespace PictureSsim
