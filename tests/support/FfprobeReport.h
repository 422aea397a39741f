// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>
#include <QVector>

// What the ffprobe and ffmpeg programs make of a media file, the way a player
// would see it: the container's duration from its header, each stream with
// the frames that decode, and every error the decoders report when the
// whole file is played through (ffmpeg -v error ... -f null).
class FfprobeReport
{
public:
    struct Stream
    {
        QString strType;  // "video", "audio"
        QString strCodec; // "h264", "aac"
        long long llDecodedFrames = 0;
    };

    explicit FfprobeReport(const QString& strPath);

    // ffprobe read the file.
    bool IsValid() const { return m_bValid; }
    QString FormatName() const { return m_strFormat; }
    // From the container's header (0 when it has none).
    double DurationSeconds() const { return m_dDuration; }
    const QVector<Stream>& Streams() const { return m_streams; }
    // The streams of a type ("video", "audio").
    int Count(const QString& strType) const;
    // What ffmpeg reported while decoding every packet; empty when clean.
    const QString& DecodeErrors() const { return m_strErrors; }
    // What went wrong running the programs, or what they said.
    const QString& Log() const { return m_strLog; }

private:
    bool m_bValid = false;
    QString m_strFormat;
    double m_dDuration = 0;
    QVector<Stream> m_streams;
    QString m_strErrors;
    QString m_strLog;
};
