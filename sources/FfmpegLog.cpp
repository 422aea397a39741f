#include "sources/FfmpegLog.h"

#include "sources/LogCategories.h"

extern "C" {
#include <libavutil/log.h>
}

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

void OnFfmpegLine(void* pContext, int nLevel, const char* pszFormat, va_list args)
{
    if (nLevel > av_log_get_level() || !lcFfmpeg().isDebugEnabled())
        return;
    // With FFmpeg's "[h264 @ 0x...]" prefix, as it would print the line.
    char szLine[1024];
    int nPrefix = 1;
    av_log_format_line2(pContext, nLevel, pszFormat, args, szLine, sizeof szLine, &nPrefix);
    size_t nLength = std::strlen(szLine);
    while (nLength > 0 && (szLine[nLength - 1] == '\n' || szLine[nLength - 1] == '\r'))
        szLine[--nLength] = '\0';
    if (nLength > 0)
        qCDebug(lcFfmpeg, "%s", szLine);
}

} // namespace

void FfmpegLog::Install()
{
    av_log_set_callback(&OnFfmpegLine);
}
