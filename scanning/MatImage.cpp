// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/MatImage.h"

// Converts pictures by wrapping the source's pixels in a view that keeps its row stride, then
// copying them.
cv::Mat MatImage::ToRgb(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const cv::Mat view(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                       static_cast<size_t>(rgb.bytesPerLine()));
    // The view only borrows the pixels of rgb, which is gone after the return.
    return view.clone();
}

QImage MatImage::FromMat(const cv::Mat& mat)
{
    if (mat.type() == CV_8UC1) {
        const QImage view(mat.data, mat.cols, mat.rows, static_cast<int>(mat.step), QImage::Format_Grayscale8);
        return view.copy();
    }
    if (mat.type() == CV_8UC3) {
        const QImage view(mat.data, mat.cols, mat.rows, static_cast<int>(mat.step), QImage::Format_RGB888);
        return view.copy();
    }
    // Other matrix types give a null image.
    return QImage();
}
