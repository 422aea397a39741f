// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/DemoPicture.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>
#include <cmath>

// Paints a still page once, when the object is built, and turns it into a numbered frame on each
// call to Render. A frame starts as a copy of the page, gets the ball, clock hand and counter, and
// is then drawn zoomed into m_frame, where blur and tone are applied in place. The status line
// goes on last, so no picture control blurs or recolours it. Whether text is drawn is settled at
// construction, and the images are reused from frame to frame.
DemoPicture::DemoPicture(int nWidth, int nHeight)
    : m_nWidth(nWidth)
    , m_nHeight(nHeight)
    , m_bText(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
    , m_page(nWidth, nHeight, QImage::Format_RGB32)
    , m_frame(nWidth, nHeight, QImage::Format_RGB32)
{
    DrawPage();
}

void DemoPicture::DrawPage()
{
    const int w = m_nWidth;
    const int h = m_nHeight;
    m_page.fill(QColor(244, 241, 232));
    QPainter p(&m_page);
    p.setRenderHint(QPainter::Antialiasing);

    // Colour bars across the top.
    static const QColor aBars[] = {Qt::white,           QColor(230, 220, 0), QColor(0, 200, 220), QColor(0, 190, 0),
                                   QColor(220, 0, 200), QColor(220, 0, 0),   QColor(0, 0, 220),   Qt::black};
    const int nBarHeight = h / 8;
    // Each width is the difference of two rounded edges, so the bars meet without gaps: a 100
    // pixel page gives edges 0, 12, 25, 37 and so on up to exactly 100.
    for (int i = 0; i < 8; ++i)
        p.fillRect(QRect(i * w / 8, 0, (i + 1) * w / 8 - i * w / 8, nBarHeight), aBars[i]);

    // Ruled lines like a note pad, with a margin line.
    p.setPen(QPen(QColor(150, 180, 220), std::max(1, h / 360)));
    for (int y = nBarHeight + h / 6; y < h - h / 12; y += h / 18)
        p.drawLine(w / 16, y, w - w / 16, y);
    p.setPen(QPen(QColor(220, 90, 90), std::max(1, h / 240)));
    p.drawLine(w / 8, nBarHeight + h / 30, w / 8, h - h / 24);

    // Chequered target: sharp edges show focus and zoom at once.
    const int nCell = std::max(4, h / 36);
    // The top is worked back from the bottom edge, where the ruled lines also end: at h = 720 a
    // cell is 20 pixels and the target spans y 500 to 660.
    const QPoint ptTarget(w / 8 + nCell, h - h / 12 - 8 * nCell);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if ((r + c) % 2 == 0)
                p.fillRect(ptTarget.x() + c * nCell, ptTarget.y() + r * nCell, nCell, nCell, Qt::black);

    // Clock face on the right.
    const QPoint ptClock(w - w / 6, nBarHeight + h / 3);
    const int nRadius = h / 6;
    p.setPen(QPen(QColor(40, 40, 40), std::max(2, h / 180)));
    p.setBrush(Qt::white);
    p.drawEllipse(ptClock, nRadius, nRadius);
    for (int i = 0; i < 12; ++i) {
        // Angles run clockwise from twelve o'clock because y grows downwards: i = 3 gives (1, 0),
        // the mark on the right.
        const double a = i * M_PI / 6;
        p.drawLine(QPointF(ptClock) + QPointF(std::sin(a), -std::cos(a)) * nRadius * 0.85,
                   QPointF(ptClock) + QPointF(std::sin(a), -std::cos(a)) * nRadius * 0.97);
    }

    if (m_bText) {
        QFont font = p.font();
        font.setPixelSize(h / 10);
        font.setBold(true);
        p.setFont(font);
        p.setPen(QColor(30, 40, 90));
        p.drawText(QRect(w / 8 + w / 40, nBarHeight + h / 40, w, h / 7), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Stagora Demo Camera"));
        font.setPixelSize(h / 28);
        font.setBold(false);
        p.setFont(font);
        p.setPen(QColor(60, 60, 60));
        const int nLine = h / 18;
        // Starts at the second ruled line, and each baseline sits a fifth of a line above its
        // rule: at h = 720 the rule is at 250 and the text at 242.
        int y = nBarHeight + h / 6 + nLine;
        const char* apszLines[] = {"A synthetic camera: try Stagora without hardware.",
                                   "Zoom, focus, lamp, brightness, negative and black & white",
                                   "act on this picture like the buttons of a real camera."};
        for (const char* pszLine : apszLines) {
            p.drawText(QPoint(w / 8 + w / 40, y - nLine / 5), QString::fromLatin1(pszLine));
            y += nLine;
        }
    }
}

void DemoPicture::DrawMovingParts(int64_t nFrame)
{
    const int w = m_nWidth;
    const int h = m_nHeight;
    // The images share their pixels until the painter opens on m_scene, which then gets its own
    // copy, so m_page stays free of moving parts.
    m_scene = m_page;
    QPainter p(&m_scene);
    p.setRenderHint(QPainter::Antialiasing);

    // The ball goes round a Lissajous path, once every 12 seconds at 25 frames a second.
    const double t = static_cast<double>(nFrame) / 25.0;
    // In 300 frames x swings twice and y three times, so the path closes there. The centre stays
    // within 0.2 to 0.8 of the width and 0.42 to 0.82 of the height.
    const double x = w * (0.5 + 0.3 * std::sin(2 * M_PI * t / 12.0 * 2));
    const double y = h * (0.62 + 0.2 * std::sin(2 * M_PI * t / 12.0 * 3));
    const double r = h / 16.0;
    QRadialGradient gradient(QPointF(x - r / 3, y - r / 3), r * 1.4);
    gradient.setColorAt(0, QColor(255, 170, 150));
    gradient.setColorAt(1, QColor(190, 20, 20));
    p.setPen(Qt::NoPen);
    p.setBrush(gradient);
    p.drawEllipse(QPointF(x, y), r, r);

    // The clock hand turns once a minute with the frame count.
    const QPointF ptClock(w - w / 6, h / 8 + h / 3);
    // Frame 375 is 15 seconds, a quarter turn, so the hand points right.
    const double a = 2 * M_PI * std::fmod(t, 60.0) / 60.0;
    p.setPen(QPen(QColor(200, 30, 30), std::max(2, h / 150), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(ptClock, ptClock + QPointF(std::sin(a), -std::cos(a)) * (h / 6.0) * 0.8);

    if (m_bText) {
        QFont font = p.font();
        font.setPixelSize(h / 24);
        p.setFont(font);
        p.setPen(QColor(20, 20, 20));
        // The time of day comes from the system clock, so with text on, the same frame number can
        // give different pictures.
        p.drawText(
            QRect(w - w / 3, h - h / 10, w / 3 - w / 40, h / 12), Qt::AlignRight | Qt::AlignVCenter,
            QStringLiteral("frame %1  %2").arg(nFrame).arg(QTime::currentTime().toString(QStringLiteral("hh:mm:ss"))));
    }
}

void DemoPicture::ApplyTone(const Effects& fx)
{
    // One table per channel for lamp and brightness, then black and white and negative.
    uint8_t aTable[3][256];
    const double dGain = fx.bLamp ? 1.1 : 0.9;
    // With the lamp on and brightness 0, a value of 200 becomes 202 in blue, 220 in green and 233
    // in red; with it off, 180 in all three.
    const double aWarm[3] = {fx.bLamp ? 0.92 : 1.0, 1.0, fx.bLamp ? 1.06 : 1.0}; // blue, green, red
    const int nOffset = fx.nBrightness * 14;
    for (int c = 0; c < 3; ++c) {
        for (int v = 0; v < 256; ++v) {
            const int n = static_cast<int>(std::lround(v * dGain * aWarm[c])) + nOffset;
            // Without the clamp the cast would wrap: black at brightness -6 is -84, which would
            // come out as 172 instead of 0.
            aTable[c][v] = static_cast<uint8_t>(std::clamp(n, 0, 255));
        }
    }
    const int nWidth = m_frame.width();
    const int nHeight = m_frame.height();
    const bool bBlackWhite = fx.bBlackWhite;
    const bool bNegative = fx.bNegative;
    uint8_t* pFirst = m_frame.bits(); // detaches once, not once a row
    const qsizetype nStride = m_frame.bytesPerLine();
    for (int yy = 0; yy < nHeight; ++yy) {
        uint8_t* pPixel = pFirst + yy * nStride;
        for (int xx = 0; xx < nWidth; ++xx, pPixel += 4) {
            int b = aTable[0][pPixel[0]];
            int g = aTable[1][pPixel[1]];
            int r = aTable[2][pPixel[2]];
            // The weights add up to 256, so the shift keeps white at 255. Grey is taken after lamp
            // and brightness and before the negative.
            if (bBlackWhite)
                b = g = r = (r * 77 + g * 150 + b * 29) >> 8;
            if (bNegative) {
                b = 255 - b;
                g = 255 - g;
                r = 255 - r;
            }
            pPixel[0] = static_cast<uint8_t>(b);
            pPixel[1] = static_cast<uint8_t>(g);
            pPixel[2] = static_cast<uint8_t>(r);
            pPixel[3] = 255;
        }
    }
}

void DemoPicture::DrawStatus(const Effects& fx)
{
    if (!m_bText)
        return;
    QStringList parts;
    parts << QStringLiteral("zoom %1x").arg(fx.dZoom, 0, 'f', 1);
    if (fx.nBlur)
        parts << QStringLiteral("focus %1").arg(fx.nBlur);
    parts << QStringLiteral("brightness %1%2").arg(fx.nBrightness > 0 ? "+" : "").arg(fx.nBrightness);
    parts << (fx.bLamp ? QStringLiteral("lamp on") : QStringLiteral("lamp off"));
    if (fx.bNegative)
        parts << QStringLiteral("negative");
    if (fx.bBlackWhite)
        parts << QStringLiteral("black & white");
    QPainter p(&m_frame);
    QFont font = p.font();
    font.setPixelSize(m_nHeight / 30);
    p.setFont(font);
    const QString text = parts.join(QStringLiteral("  \u00b7  "));
    // The box is measured with the font set above, so it fits whichever parts are listed.
    const QRect rect(m_nWidth / 60, m_nHeight - m_nHeight / 16,
                     p.fontMetrics().horizontalAdvance(text) + m_nHeight / 30, m_nHeight / 20);
    p.fillRect(rect, QColor(0, 0, 0));
    p.setPen(Qt::white);
    p.drawText(rect, Qt::AlignCenter, text);
}

const QImage& DemoPicture::Render(int64_t nFrame, const Effects& fx)
{
    DrawMovingParts(nFrame);
    {
        // The block ends this painter before m_frame is scaled or painted again, as an image takes
        // one painter at a time.
        QPainter p(&m_frame);
        // At 1 or more the scene covers the whole frame; anything smaller would leave the previous
        // frame showing round the edges.
        const double dZoom = std::clamp(fx.dZoom, 1.0, kMaxZoom);
        if (dZoom > 1.0) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // Scales about the centre: at zoom 2 on 1280 x 720, page point (320, 180) lands on the
            // frame's top left corner.
            p.translate(m_nWidth / 2.0, m_nHeight / 2.0);
            p.scale(dZoom, dZoom);
            p.translate(-m_nWidth / 2.0, -m_nHeight / 2.0);
        }
        p.drawImage(0, 0, m_scene);
    }
    if (fx.nBlur > 0) {
        // Out of focus: shrink and blow up again.
        const int nFactor = 1 + std::min(fx.nBlur, kMaxBlur);
        const QImage small =
            m_frame.scaled(m_nWidth / nFactor, m_nHeight / nFactor, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QPainter p(&m_frame);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(0, 0, m_nWidth, m_nHeight), small);
    }
    ApplyTone(fx);
    DrawStatus(fx);
    // The next Render draws over this image, so a caller that needs the frame longer must take its
    // own QImage copy.
    return m_frame;
}
