// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/RecordingLog.h"

Q_LOGGING_CATEGORY(lcRecording, "stagora.recording", QtWarningMsg)
