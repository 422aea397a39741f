#pragma once

// Routes FFmpeg's own log lines (av_log) into the logging category
// stagora.ffmpeg as debug lines, instead of standard error: a broken stream
// makes FFmpeg print hundreds of lines a minute. Safe to call more than once.
class FfmpegLog
{
public:
    static void Install();
};
