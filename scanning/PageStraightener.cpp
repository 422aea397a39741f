// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/PageStraightener.h"

#include "scanning/MatImage.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace {

struct Vec3
{
    double x, y, z;
};

Vec3 Cross(const Vec3& a, const Vec3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double Dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

} // namespace

double PageStraightener::AspectRatio(const PageQuad& quad, const QSize& pictureSize)
{
    // Side lengths: the mean of the two opposite sides.
    const double dWidth = (quad.SideLength(0) + quad.SideLength(2)) / 2.0;
    const double dHeight = (quad.SideLength(1) + quad.SideLength(3)) / 2.0;
    if (dWidth <= 0 || dHeight <= 0)
        return 1.0;
    const double dFromSides = dWidth / dHeight;

    // A rectangle seen by a pinhole camera (Zhang and He, "Whiteboard scanning
    // and image enhancement"): with the corners relative to the picture's
    // centre, the vanishing of the two pairs of sides gives the focal length
    // and the true ratio of the sides. A nearly square-on view has no usable
    // vanishing and keeps the ratio of the side lengths.
    const double cx = pictureSize.width() / 2.0, cy = pictureSize.height() / 2.0;
    auto homogeneous = [&](PageQuad::Corner eCorner) {
        const QPointF& pt = quad.At(eCorner);
        return Vec3 {pt.x() - cx, pt.y() - cy, 1.0};
    };
    const Vec3 m1 = homogeneous(PageQuad::kTopLeft), m2 = homogeneous(PageQuad::kTopRight);
    const Vec3 m3 = homogeneous(PageQuad::kBottomLeft), m4 = homogeneous(PageQuad::kBottomRight);
    const double k2d = Dot(Cross(m2, m4), m3), k3d = Dot(Cross(m3, m4), m2);
    if (std::fabs(k2d) < 1e-9 || std::fabs(k3d) < 1e-9)
        return dFromSides;
    const double k2 = Dot(Cross(m1, m4), m3) / k2d;
    const double k3 = Dot(Cross(m1, m4), m2) / k3d;
    const Vec3 n2 {k2 * m2.x - m1.x, k2 * m2.y - m1.y, k2 * m2.z - m1.z};
    const Vec3 n3 {k3 * m3.x - m1.x, k3 * m3.y - m1.y, k3 * m3.z - m1.z};
    const double dDiagonal = std::hypot(pictureSize.width(), pictureSize.height());
    // Both vanishing points finite: the focal length follows from them. One
    // pair of sides parallel in the picture (a camera tilted straight towards
    // the page) leaves it open: take a usual camera's, a field of view of
    // about 64 degrees across the diagonal.
    double f2 = kAssumedFocal * kAssumedFocal * dDiagonal * dDiagonal;
    const bool bOneVanishing = std::fabs(n2.z) * dDiagonal < 0.01 * std::hypot(n2.x, n2.y)
                               || std::fabs(n3.z) * dDiagonal < 0.01 * std::hypot(n3.x, n3.y);
    if (!bOneVanishing) {
        const double f2Seen = -(n2.x * n3.x + n2.y * n3.y) / (n2.z * n3.z);
        // A focal length far outside what cameras have (a fifth to five
        // times the picture's diagonal) comes from noise in the corners.
        if (f2Seen > 0 && std::sqrt(f2Seen) > 0.2 * dDiagonal && std::sqrt(f2Seen) < 5.0 * dDiagonal)
            f2 = f2Seen;
    }
    const double dRatio2 =
        (n2.x * n2.x / f2 + n2.y * n2.y / f2 + n2.z * n2.z) / (n3.x * n3.x / f2 + n3.y * n3.y / f2 + n3.z * n3.z);
    const double dRatio = std::sqrt(dRatio2);
    // Guard against a wild estimate from an outline that is no rectangle.
    if (!(dRatio > dFromSides / 2.0 && dRatio < dFromSides * 2.0))
        return dFromSides;
    return dRatio;
}

double PageStraightener::PaperShape(double dAspect)
{
    // Height : width of A-series paper, US Letter and US Legal.
    for (double dPaper : {std::sqrt(2.0), 11.0 / 8.5, 14.0 / 8.5}) {
        for (double dCandidate : {1.0 / dPaper, dPaper}) {
            if (std::fabs(dAspect / dCandidate - 1.0) <= kPaperSnap)
                return dCandidate;
        }
    }
    return dAspect;
}

QSize PageStraightener::OutputSize(const PageQuad& quad, const QSize& pictureSize)
{
    const double dAspect = PaperShape(AspectRatio(quad, pictureSize));
    const double dWidth = std::max(quad.SideLength(0), quad.SideLength(2));
    const double dHeight = std::max(quad.SideLength(1), quad.SideLength(3));
    // Keep the longer of the two measures; derive the other from the shape.
    double w = dWidth, h = dWidth / dAspect;
    if (h < dHeight) {
        h = dHeight;
        w = dHeight * dAspect;
    }
    const double dShrink = std::min(1.0, kMaxSide / std::max(w, h));
    return QSize(std::max(1, static_cast<int>(std::lround(w * dShrink))),
                 std::max(1, static_cast<int>(std::lround(h * dShrink))));
}

QImage PageStraightener::Straighten(const QImage& picture, const PageQuad& quad)
{
    if (picture.isNull() || quad.IsEmpty())
        return QImage();
    const QSize size = OutputSize(quad, picture.size());
    const cv::Mat rgb = MatImage::ToRgb(picture);
    // Corners in pixel-edge coordinates: the page's outer edges map onto the
    // output's outer edges.
    std::vector<cv::Point2f> from, to;
    for (const QPointF& pt : quad.Corners())
        from.emplace_back(static_cast<float>(pt.x() - 0.5), static_cast<float>(pt.y() - 0.5));
    const float w = static_cast<float>(size.width()), h = static_cast<float>(size.height());
    to = {{-0.5f, -0.5f}, {w - 0.5f, -0.5f}, {w - 0.5f, h - 0.5f}, {-0.5f, h - 0.5f}};
    const cv::Mat transform = cv::getPerspectiveTransform(from, to);
    cv::Mat page;
    cv::warpPerspective(rgb, page, transform, cv::Size(size.width(), size.height()), cv::INTER_CUBIC,
                        cv::BORDER_REPLICATE);
    return MatImage::FromMat(page);
}
