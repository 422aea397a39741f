// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/PageFinder.h"

#include "scanning/MatImage.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Contours = std::vector<std::vector<cv::Point>>;

// Smallest and largest corner angle of a page seen from a camera that is
// turned and tilted, in degrees.
constexpr double kMinCornerAngle = 40.0;
constexpr double kMaxCornerAngle = 140.0;
// Share of a side that must run along an edge of the picture.
constexpr double kMinSideSupport = 0.55;

double CornerAngle(const cv::Point2d& prev, const cv::Point2d& pt, const cv::Point2d& next)
{
    const cv::Point2d a = prev - pt, b = next - pt;
    const double dCos = a.dot(b) / (std::hypot(a.x, a.y) * std::hypot(b.x, b.y) + 1e-9);
    return std::acos(std::clamp(dCos, -1.0, 1.0)) * 180.0 / M_PI;
}

bool Plausible(const std::vector<cv::Point>& poly, double dMinArea)
{
    if (poly.size() != 4 || !cv::isContourConvex(poly) || cv::contourArea(poly) < dMinArea)
        return false;
    double dShortest = 1e18, dLongest = 0;
    for (size_t i = 0; i < 4; ++i) {
        const cv::Point2d prev = poly[(i + 3) % 4], pt = poly[i], next = poly[(i + 1) % 4];
        const double dAngle = CornerAngle(prev, pt, next);
        if (dAngle < kMinCornerAngle || dAngle > kMaxCornerAngle)
            return false;
        const double dSide = std::hypot(next.x - pt.x, next.y - pt.y);
        dShortest = std::min(dShortest, dSide);
        dLongest = std::max(dLongest, dSide);
    }
    // A strip is no page.
    return dShortest >= 0.2 * dLongest;
}

// Share of the side from a to b that lies on the edge map.
double SideSupport(const cv::Mat& edges, const cv::Point2d& a, const cv::Point2d& b)
{
    constexpr int kSamples = 64;
    int nHit = 0, nInside = 0;
    for (int i = 0; i < kSamples; ++i) {
        const double t = (i + 0.5) / kSamples;
        const int x = static_cast<int>(std::lround(a.x + (b.x - a.x) * t));
        const int y = static_cast<int>(std::lround(a.y + (b.y - a.y) * t));
        if (x < 0 || y < 0 || x >= edges.cols || y >= edges.rows)
            continue;
        ++nInside;
        if (edges.at<uchar>(y, x))
            ++nHit;
    }
    return nInside ? static_cast<double>(nHit) / nInside : 0.0;
}

// Four-cornered outlines from the convex hulls of the contours.
void AddQuads(const Contours& contours, double dMinArea, std::vector<std::vector<cv::Point>>* pQuads)
{
    for (const auto& contour : contours) {
        if (contour.size() < 4)
            continue;
        std::vector<cv::Point> hull;
        cv::convexHull(contour, hull);
        if (cv::contourArea(hull) < dMinArea)
            continue;
        const double dPerimeter = cv::arcLength(hull, true);
        for (double dEpsilon : {0.01, 0.02, 0.03, 0.045, 0.065, 0.09}) {
            std::vector<cv::Point> approx;
            cv::approxPolyDP(hull, approx, dEpsilon * dPerimeter, true);
            if (approx.size() == 4) {
                pQuads->push_back(approx);
                break;
            }
            if (approx.size() < 4)
                break;
        }
    }
}

// Grey level at a point between pixels.
double Sample(const cv::Mat& gray, double x, double y)
{
    x = std::clamp(x, 0.0, gray.cols - 1.001);
    y = std::clamp(y, 0.0, gray.rows - 1.001);
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const double fx = x - x0, fy = y - y0;
    const uchar* r0 = gray.ptr<uchar>(y0);
    const uchar* r1 = gray.ptr<uchar>(y0 + 1);
    return (r0[x0] * (1 - fx) + r0[x0 + 1] * fx) * (1 - fy) + (r1[x0] * (1 - fx) + r1[x0 + 1] * fx) * fy;
}

// The side from a to b moved onto the strongest step of grey across it, within
// dRange pixels; returns false when too little of it has an edge.
bool PlaceSide(const cv::Mat& gray, const cv::Point2d& a, const cv::Point2d& b, double dRange, cv::Vec4f* pLine)
{
    const cv::Point2d d = b - a;
    const double dLen = std::hypot(d.x, d.y);
    if (dLen < 8)
        return false;
    const cv::Point2d u = d / dLen;
    const cv::Point2d n(u.y, -u.x);
    const int nSamples = std::clamp(static_cast<int>(dLen / 6), 16, 160);
    std::vector<cv::Point2f> points;
    for (int k = 0; k < nSamples; ++k) {
        const double t = 0.06 + 0.88 * k / (nSamples - 1);
        const cv::Point2d p = a + d * t;
        double dBest = 0, dBestOffset = 0;
        for (double off = -dRange; off <= dRange; off += 0.5) {
            const cv::Point2d q = p + n * off;
            // Mean over 1 to 3 pixels on either side: thin strokes of print
            // step less than the border between paper and desk.
            double dOut = 0, dIn = 0;
            for (int s = 1; s <= 3; ++s) {
                dOut += Sample(gray, q.x + n.x * s, q.y + n.y * s);
                dIn += Sample(gray, q.x - n.x * s, q.y - n.y * s);
            }
            const double dStep = std::fabs(dOut - dIn) / 3.0;
            if (dStep > dBest) {
                dBest = dStep;
                dBestOffset = off;
            }
        }
        if (dBest >= 6.0) {
            const cv::Point2d q = p + n * dBestOffset;
            points.emplace_back(static_cast<float>(q.x), static_cast<float>(q.y));
        }
    }
    if (points.size() < static_cast<size_t>(nSamples) / 3)
        return false;
    cv::fitLine(points, *pLine, cv::DIST_HUBER, 0, 0.01, 0.01);
    return true;
}

bool Intersect(const cv::Vec4f& l1, const cv::Vec4f& l2, cv::Point2d* pPoint)
{
    const double d1x = l1[0], d1y = l1[1], p1x = l1[2], p1y = l1[3];
    const double d2x = l2[0], d2y = l2[1], p2x = l2[2], p2y = l2[3];
    const double den = d1x * d2y - d1y * d2x;
    if (std::fabs(den) < 1e-6)
        return false;
    const double t = ((p2x - p1x) * d2y - (p2y - p1y) * d2x) / den;
    *pPoint = cv::Point2d(p1x + d1x * t, p1y + d1y * t);
    return true;
}

// The coarse outline, each side placed on the full-size picture's edge.
std::vector<cv::Point2d> Refine(const cv::Mat& gray, const std::vector<cv::Point2d>& coarse, double dRange)
{
    std::vector<cv::Vec4f> lines(4);
    for (size_t i = 0; i < 4; ++i) {
        if (!PlaceSide(gray, coarse[i], coarse[(i + 1) % 4], dRange, &lines[i]))
            return coarse;
    }
    std::vector<cv::Point2d> refined(4);
    for (size_t i = 0; i < 4; ++i) {
        // Corner i joins side i - 1 and side i.
        if (!Intersect(lines[(i + 3) % 4], lines[i], &refined[i]))
            return coarse;
        const cv::Point2d moved = refined[i] - coarse[i];
        if (std::hypot(moved.x, moved.y) > 2.5 * dRange)
            return coarse;
    }
    return refined;
}

} // namespace

PageQuad PageFinder::Find(const QImage& picture)
{
    if (picture.isNull() || picture.width() < 16 || picture.height() < 16)
        return PageQuad::WholePicture(picture.size());

    const cv::Mat rgb = MatImage::ToRgb(picture);
    cv::Mat grayFull;
    cv::cvtColor(rgb, grayFull, cv::COLOR_RGB2GRAY);

    const double dScale = std::min(1.0, static_cast<double>(kWorkSize) / std::max(rgb.cols, rgb.rows));
    cv::Mat small;
    cv::resize(rgb, small, cv::Size(), dScale, dScale, cv::INTER_AREA);
    const double dMinArea = kMinAreaShare * small.cols * small.rows;

    cv::Mat gray, blurred;
    cv::cvtColor(small, gray, cv::COLOR_RGB2GRAY);
    cv::GaussianBlur(gray, blurred, cv::Size(5, 5), 0);

    // Edges: the outline of the sheet, and the evidence every side is checked against.
    cv::Mat edges, edgeLines, support;
    cv::Canny(blurred, edges, 20, 60, 3, true);
    cv::dilate(edges, edgeLines, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(3, 3)));
    cv::dilate(edges, support, cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));

    std::vector<std::vector<cv::Point>> quads;
    Contours contours;
    cv::findContours(edgeLines, contours, cv::RETR_LIST, cv::CHAIN_APPROX_SIMPLE);
    AddQuads(contours, dMinArea, &quads);

    // Regions: paper is light and grey; desks are darker or coloured, and a
    // hand is coloured. The smallest of the three channels tells white paper
    // from light wood and from skin; plain grey tells it from a dark desk.
    std::vector<cv::Mat> channels;
    cv::split(small, channels);
    cv::Mat whiteness = cv::min(cv::min(channels[0], channels[1]), channels[2]);
    cv::GaussianBlur(whiteness, whiteness, cv::Size(5, 5), 0);
    const cv::Mat closeKernel = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7));
    for (const cv::Mat* pSource : {&blurred, &whiteness}) {
        cv::Mat mask;
        cv::threshold(*pSource, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
        cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, closeKernel);
        contours.clear();
        cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
        AddQuads(contours, dMinArea, &quads);
    }

    const std::vector<cv::Point>* pBest = nullptr;
    double dBestArea = 0;
    for (const auto& quad : quads) {
        if (!Plausible(quad, dMinArea))
            continue;
        bool bSupported = true;
        for (size_t i = 0; i < 4 && bSupported; ++i)
            bSupported = SideSupport(support, quad[i], quad[(i + 1) % 4]) >= kMinSideSupport;
        if (!bSupported)
            continue;
        const double dArea = cv::contourArea(quad);
        if (dArea > dBestArea) {
            dBestArea = dArea;
            pBest = &quad;
        }
    }
    if (!pBest)
        return PageQuad::WholePicture(picture.size());

    // Corner points of the working copy name pixel centres.
    std::vector<cv::Point2d> coarse;
    for (const cv::Point& pt : *pBest)
        coarse.emplace_back((pt.x + 0.5) / dScale - 0.5, (pt.y + 0.5) / dScale - 0.5);
    cv::Mat grayBlurred;
    cv::GaussianBlur(grayFull, grayBlurred, cv::Size(3, 3), 0);
    const double dRange = 2.0 / dScale + 2.0;
    std::vector<cv::Point2d> corners = Refine(grayBlurred, coarse, dRange);
    // A second pass close to the first: the first may have started several
    // pixels off and sampled the side's ends unevenly.
    corners = Refine(grayBlurred, corners, 3.0);

    std::array<QPointF, 4> points;
    for (size_t i = 0; i < 4; ++i)
        points[i] = QPointF(corners[i].x + 0.5, corners[i].y + 0.5);
    return PageQuad(points, true);
}
