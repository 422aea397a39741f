// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>

#include <cstdint>

// The demo camera's test picture: a printed page with colour bars, a title,
// ruled lines, a chequered focus target, a ball that travels round the page,
// a clock hand and a frame counter, so that motion is plain to see. The
// camera's picture controls are applied to it the way a document camera would.
class DemoPicture
{
public:
    struct Effects
    {
        double dZoom = 1.0;  // 1 (whole page) to kMaxZoom
        int nBlur = 0;       // 0 (sharp) to kMaxBlur
        int nBrightness = 0; // kMinBrightness to kMaxBrightness
        bool bNegative = false;
        bool bBlackWhite = false;
        bool bLamp = false; // the lamp lights the page up and warms it
    };
    static constexpr double kMaxZoom = 4.0;
    static constexpr int kMaxBlur = 6;
    static constexpr int kMinBrightness = -6;
    static constexpr int kMaxBrightness = 6;

    // Draws the still parts of the page. Text is drawn only when a
    // QGuiApplication exists (fonts need one).
    DemoPicture(int nWidth, int nHeight);

    // The picture for frame nFrame (Format_RGB32, the BGRA byte order).
    const QImage& Render(int64_t nFrame, const Effects& fx);

private:
    void DrawPage();
    void DrawMovingParts(int64_t nFrame);
    void ApplyTone(const Effects& fx);
    void DrawStatus(const Effects& fx);

    int m_nWidth;
    int m_nHeight;
    bool m_bText;
    QImage m_page;  // still parts
    QImage m_scene; // page plus moving parts
    QImage m_frame; // after the camera's controls
};
