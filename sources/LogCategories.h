#pragma once

#include <QLoggingCategory>

// The program's logging categories. All are quiet below warnings by default;
// switch one on with QT_LOGGING_RULES, for example
// QT_LOGGING_RULES="stagora.phone.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcPhone)   // stagora.phone: the phone link and its relay
Q_DECLARE_LOGGING_CATEGORY(lcFfmpeg)  // stagora.ffmpeg: FFmpeg's own log lines
