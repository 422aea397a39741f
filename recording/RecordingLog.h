#pragma once

#include <QLoggingCategory>

// Diagnostics of recording ("stagora.recording"), quiet unless enabled with
// QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcRecording)
