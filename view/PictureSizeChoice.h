// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/CaptureFormat.h"

#include <QString>

#include <vector>

class QSettings;

// The camera picture size the user chose in the settings dialog, kept in
// config.ini per camera (group "PictureSize": a list of Camera, Width,
// Height, Interval entries; Camera is the camera's key,
// CameraSession::CameraKey(): its USB identity, or else its name), and the
// format a camera is opened with. An entry written before cameras were
// kept by their USB identity holds the camera's name: it still counts for a
// camera of that name that has no entry of its own.
class PictureSizeChoice
{
public:
    // The stored choice for the camera kept under strKey, else the one kept
    // under its name strName; false when there is none.
    static bool Read(QSettings& settings, const QString& strKey, const QString& strName, CaptureFormat* pFormat);
    // Stores the choice for the camera kept under strKey, replacing an earlier one.
    static void Write(QSettings& settings, const QString& strKey, const CaptureFormat& format);
    // The format index to open the camera with: the stored format itself,
    // else the first of the same size, else 0 (the camera's first format).
    static int IndexIn(const std::vector<CaptureFormat>& vecFormats, const CaptureFormat& stored);
    // The index for the camera by its stored choice (0 without one; Read).
    static int IndexFor(QSettings* pSettings, const QString& strKey, const QString& strName,
                        const std::vector<CaptureFormat>& vecFormats);
    // "1920 × 1080, 30 fps" as the settings dialog lists it.
    static QString Describe(const CaptureFormat& format);
};
