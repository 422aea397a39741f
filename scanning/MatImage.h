// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>

#include <opencv2/core/mat.hpp>

// Conversions between QImage and OpenCV matrices for the scanning code.
// Private to this layer (OpenCV is not on other layers' include path).
class MatImage
{
public:
    // A deep copy of the picture as 8-bit RGB (CV_8UC3, channels in R, G, B order).
    static cv::Mat ToRgb(const QImage& image);
    // A deep copy of a CV_8UC3 (R, G, B) or CV_8UC1 matrix as a QImage.
    static QImage FromMat(const cv::Mat& mat);
};
