// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/PictureSsim.h"

#include <algorithm>
#include <cmath>

namespace PictureSsim {

// Compares two pictures by structural similarity on their brightness. The image overload of Ssim
// turns both into Luma planes; the plane overload blurs the values, squares and products, and
// averages a score over all pixels. Transpose lets one horizontal blur pass serve both directions.
double LumaOf(double dRed, double dGreen, double dBlue)
{
    return 0.299 * dRed + 0.587 * dGreen + 0.114 * dBlue;
}

Plane Luma(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    Plane out(rgb.width(), rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            out.at(x, y) = LumaOf(qRed(row[x]), qGreen(row[x]), qBlue(row[x]));
    }
    return out;
}

Plane Transpose(const Plane& in)
{
    Plane out(in.h, in.w);
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x)
            out.at(y, x) = in.at(x, y);
    return out;
}

namespace {

// Blurs rows, transposes, blurs again and transposes back, which equals a full 11 x 11 Gaussian at
// far less cost. The weights sum to 1, and pixels beyond the border repeat the edge value.
Plane Blur(const Plane& in)
{
    static const std::vector<double> g = [] {
        std::vector<double> k(11);
        double s = 0;
        for (int i = 0; i < 11; ++i)
            s += k[size_t(i)] = std::exp(-(i - 5) * (i - 5) / (2 * 1.5 * 1.5));
        for (double& x : k)
            x /= s;
        return k;
    }();
    auto pass = [](const Plane& p) {
        Plane out(p.w, p.h);
        for (int y = 0; y < p.h; ++y)
            for (int x = 0; x < p.w; ++x) {
                double s = 0;
                for (int i = 0; i < 11; ++i)
                    s += g[size_t(i)] * p.at(std::clamp(x + i - 5, 0, p.w - 1), y);
                out.at(x, y) = s;
            }
        return out;
    };
    return Transpose(pass(Transpose(pass(in))));
}

} // namespace

// Both planes must have one size, as a's size indexes b too.
double Ssim(const Plane& a, const Plane& b)
{
    Plane aa(a.w, a.h), bb(a.w, a.h), ab(a.w, a.h);
    for (size_t i = 0; i < a.v.size(); ++i) {
        aa.v[i] = a.v[i] * a.v[i];
        bb.v[i] = b.v[i] * b.v[i];
        ab.v[i] = a.v[i] * b.v[i];
    }
    const Plane ma = Blur(a), mb = Blur(b), saa = Blur(aa), sbb = Blur(bb), sab = Blur(ab);
    // These keep the division defined on flat areas: flat black against flat white gives about
    // 0.0001.
    const double c1 = std::pow(0.01 * 255, 2), c2 = std::pow(0.03 * 255, 2);
    double sum = 0;
    for (size_t i = 0; i < a.v.size(); ++i) {
        // Variance is the mean of squares minus the squared mean, under the same window.
        const double va = saa.v[i] - ma.v[i] * ma.v[i];
        const double vb = sbb.v[i] - mb.v[i] * mb.v[i];
        const double cov = sab.v[i] - ma.v[i] * mb.v[i];
        sum += (2 * ma.v[i] * mb.v[i] + c1) * (2 * cov + c2)
               / ((ma.v[i] * ma.v[i] + mb.v[i] * mb.v[i] + c1) * (va + vb + c2));
    }
    return sum / double(a.v.size());
}

double Ssim(const QImage& a, const QImage& b)
{
    // Two null images have equal sizes, so null is tested separately; otherwise the mean would
    // divide by zero.
    if (a.size() != b.size() || a.isNull())
        return 0.0;
    return Ssim(Luma(a), Luma(b));
}

} // namespace PictureSsim
