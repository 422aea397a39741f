// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/recovery/ProcessIdentity.h"

#include <QString>

#include <optional>

// The journal beside a recording while it is written ("<file>.recording"): it
// says that the file is not finished yet and which process writes it. It is
// written before the first picture and removed once the file is finished, so
// a journal found later whose process no longer runs marks a recording that
// was cut off (a crash, a power cut), and one whose process runs marks a
// recording another Stagora is writing now, which nobody else may touch.
class RecordingJournal
{
public:
    static constexpr const char* kSuffix = ".recording";

    struct Entry
    {
        QString strRecording; // the recording's full path
        ProcessIdentity owner;
    };

    static QString PathFor(const QString& strRecording);
    // Writes the journal of strRecording, owned by owner (this process unless
    // said otherwise), complete or not at all. False when it cannot be written.
    static bool Begin(const QString& strRecording, const ProcessIdentity& owner = ProcessIdentity::Self());
    // The recording is finished: its journal goes.
    static void End(const QString& strRecording);
    // Reads a journal; nothing when it is not one (or cannot be read). The
    // recording is the file beside it, whatever the journal's text names.
    static std::optional<Entry> Read(const QString& strJournal);
};
