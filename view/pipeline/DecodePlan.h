// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QSize>

#include <vector>

// How large the camera's picture must be decoded for the outputs that take
// every picture: the largest size any of them needs, in pixels of the camera
// picture (unturned). The camera then decodes at the smallest step that
// covers it, and each output gets its own area-averaged scale from that.
class DecodePlan
{
public:
    // szCamera: the camera picture's full size (empty: not known yet);
    // nAngle: the software turn; dZoom: the digital zoom (1 and up);
    // vecBoxes: each continuous output's box in shown (turned) pixels, an
    // empty box meaning the full picture. Returns the size to decode, or an
    // empty size for the full picture (also when nothing is asked).
    static QSize Needed(const QSize& szCamera, int nAngle, double dZoom, const std::vector<QSize>& vecBoxes);
};
