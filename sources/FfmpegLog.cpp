// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/FfmpegLog.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdio>
#include <mutex>

// Passes FFmpeg's log lines to a Qt category: Install() registers Route(), which filters, formats
// and trims each line.
Q_LOGGING_CATEGORY(lcFfmpeg, "stagora.ffmpeg", QtWarningMsg)

namespace {

void Route(void* pAvcl, int nLevel, const char* pszFormat, va_list args)
{
    // FFmpeg's levels rise as severity falls, so this drops everything milder than a panic unless
    // debug output is on.
    if (nLevel > AV_LOG_PANIC && !lcFfmpeg().isDebugEnabled())
        return; // cheap when nobody listens
    // Longer lines are cut to 1023 characters and the terminator.
    char aLine[1024];
    int nPrefix = 1;
    av_log_format_line2(pAvcl, nLevel, pszFormat, args, aLine, sizeof aLine, &nPrefix);
    QByteArray baLine(aLine);
    while (baLine.endsWith('\n'))
        baLine.chop(1);
    if (nLevel <= AV_LOG_PANIC)
        qCWarning(lcFfmpeg, "%s", baLine.constData());
    else
        qCDebug(lcFfmpeg, "%s", baLine.constData());
}

} // namespace

void FfmpegLog::Install()
{
    static std::once_flag s_once;
    std::call_once(s_once, [] { av_log_set_callback(Route); });
}
