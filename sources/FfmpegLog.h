// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QLoggingCategory>

// FFmpeg's own log lines, routed into the category "stagora.ffmpeg" as debug
// lines (a panic as a warning) instead of going straight to stderr: a
// damaged camera sample or phone packet is expected now and then and handled
// by the caller, which says what matters in its own words.
Q_DECLARE_LOGGING_CATEGORY(lcFfmpeg)

class FfmpegLog
{
public:
    // Installs the routing for the whole process; later calls do nothing.
    static void Install();
};
