// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/PictureScaler.h"

#include "view/CaptureRules.h"

#include <QPainter>

namespace {

bool Is32BitRgb(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
           || image.format() == QImage::Format_ARGB32_Premultiplied;
}

} // namespace

QImage PictureScaler::Scale(const QImage& src, const QSize& size)
{
    // Nothing to scale: the result shares src's pixels and keeps its format, which need not be
    // 32-bit.
    if (src.isNull() || size.isEmpty() || src.size() == size)
        return src;
    const QImage rgb = Is32BitRgb(src) ? src : src.convertToFormat(QImage::Format_RGB32);
    // The area average is used only when neither side grows. Going from 1920 x 1080 to 800 x 1200
    // takes the smooth filter below, as does a picture the area scaler returns false for.
    if (size.width() <= rgb.width() && size.height() <= rgb.height()
        && m_area.Scale(rgb, size.width(), size.height(), m_imgScaled)) {
        // m_imgScaled is the scaler's buffer, reused for the next picture: the
        // caller gets a copy only when it keeps this one.
        return m_imgScaled;
    }
    return rgb.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

QImage PictureScaler::Fit(const QImage& src, const QSize& szFrame)
{
    if (src.isNull() || szFrame.isEmpty())
        return src;
    const QSize szFitted = CaptureRules::FitInBox(src.size(), szFrame, false);
    // The picture fills the frame without bars, so the black frame is not needed.
    if (szFitted == szFrame)
        return Scale(src, szFrame);
    if (m_imgFrame.size() != szFrame)
        m_imgFrame = QImage(szFrame, QImage::Format_RGB32);
    // Clears what the previous picture left in the reused buffer, which would otherwise show in
    // the bars.
    m_imgFrame.fill(Qt::black);
    QPainter painter(&m_imgFrame);
    // Half of the spare space goes on each side: a 480 x 640 picture in a 640 x 480 frame is
    // scaled to 360 x 480 and drawn at x = (640 - 360) / 2 = 140, y = 0.
    painter.drawImage(QPoint((szFrame.width() - szFitted.width()) / 2, (szFrame.height() - szFitted.height()) / 2),
                      Scale(src, szFitted));
    // Ended before the return because QImage makes a deep copy of an image that is still being
    // painted on.
    painter.end();
    return m_imgFrame;
}
