// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/CaptureFormat.h"

#include <QString>

#include <vector>

class QSettings;

// The camera picture size the user chose in the settings dialog, kept in
// config.ini per camera name (group "PictureSize": a list of Camera, Width,
// Height, Interval entries), and the format a camera is opened with.
class PictureSizeChoice
{
public:
    // The stored choice for the camera; false when there is none.
    static bool Read(QSettings& settings, const QString& strCamera, CaptureFormat* pFormat);
    // Stores the choice for the camera, replacing an earlier one.
    static void Write(QSettings& settings, const QString& strCamera, const CaptureFormat& format);
    // The format index to open the camera with: the stored format itself,
    // else the first of the same size, else 0 (the camera's first format).
    static int IndexIn(const std::vector<CaptureFormat>& vecFormats, const CaptureFormat& stored);
    // The index for the camera by its stored choice (0 without one).
    static int IndexFor(QSettings* pSettings, const QString& strCamera, const std::vector<CaptureFormat>& vecFormats);
    // "1920 × 1080, 30 fps" as the settings dialog lists it.
    static QString Describe(const CaptureFormat& format);
};
