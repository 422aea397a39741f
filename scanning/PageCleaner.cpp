// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/PageCleaner.h"

#include "scanning/MatImage.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>

namespace {

// The paper's brightness everywhere: print is removed by a maximum filter
// wider than a stroke, then the result is smoothed.
cv::Mat Background(const cv::Mat& channel)
{
    const int nKernel = std::max(7, (std::min(channel.cols, channel.rows) / 60) | 1);
    cv::Mat background;
    cv::dilate(channel, background, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(nKernel, nKernel)));
    cv::GaussianBlur(background, background, cv::Size(nKernel * 2 + 1, nKernel * 2 + 1), 0);
    return background;
}

// Paper to white, print darker: divide by the background, then stretch the
// levels so that what was 90 % of the paper's brightness and more is white.
cv::Mat Flatten(const cv::Mat& channel)
{
    cv::Mat flat;
    cv::divide(channel, Background(channel), flat, 255.0);
    flat.convertTo(flat, CV_8U, 255.0 / (0.90 * 255.0 - 60.0), -60.0 * 255.0 / (0.90 * 255.0 - 60.0));
    return flat;
}

} // namespace

QImage PageCleaner::Apply(const QImage& page, PageLook eLook)
{
    if (page.isNull() || eLook == PageLook::Photo)
        return page;
    const cv::Mat rgb = MatImage::ToRgb(page);
    if (eLook == PageLook::DocumentGray) {
        cv::Mat gray;
        cv::cvtColor(rgb, gray, cv::COLOR_RGB2GRAY);
        return MatImage::FromMat(Flatten(gray));
    }
    std::vector<cv::Mat> channels;
    cv::split(rgb, channels);
    for (cv::Mat& channel : channels)
        channel = Flatten(channel);
    cv::Mat out;
    cv::merge(channels, out);
    return MatImage::FromMat(out);
}
