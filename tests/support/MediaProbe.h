// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>
#include <QString>
#include <QVector>

#include <functional>

// Opens a media file with FFmpeg, decodes every packet and reports what the
// file holds: for tests that check what a writer produced.
class MediaProbe
{
public:
    struct Stream
    {
        int nIndex = -1;
        int nId = 0;      // stream id (AVI: none stored, transport stream: PID)
        QString strCodec; // "aac", "h264", ...
        int nProfile = -99;
        int nWidth = 0, nHeight = 0;
        int nSampleRate = 0, nChannels = 0;
        double dFrameRate = 0; // pictures per second the stream declares
        int nPackets = 0;
        int nDecodeErrors = 0;
        long long llFrames = 0;      // decoded pictures, or decoded samples per channel
        double dDurationSeconds = 0; // from the packet timestamps: last end minus first start
        double dAudioRms = 0;        // of all decoded samples, full scale 1.0
        // Of the samples from the first audible one on: the sound without the
        // silence before the microphone's first block arrived.
        double dSoundRms = 0;
        // Markers: the time of the first picture whose mean brightness is
        // above half, and of the first sample louder than half full scale
        // (decoded samples counted from the start); -1 when there is none.
        double dFirstBrightSeconds = -1;
        double dFirstLoudSeconds = -1;
        // Every loud sound (a click): the time of its first sample louder
        // than half full scale, after at least kQuietBetweenSeconds without one.
        QVector<double> vecLoudSeconds;
    };
    static constexpr double kQuietBetweenSeconds = 0.1;
    // Called with every decoded picture (as RGB32) and its time in the file.
    using PictureVisitor = std::function<void(double dSeconds, const QImage& picture)>;

    explicit MediaProbe(const QString& strPath, const PictureVisitor& fnVisit = PictureVisitor());

    bool IsOpen() const { return m_bOpen; }
    QString FormatName() const { return m_strFormat; }
    const QVector<Stream>& Streams() const { return m_streams; }
    // The first decoded picture of the first video stream, as RGB32.
    const QImage& FirstPicture() const { return m_firstPicture; }

private:
    bool m_bOpen = false;
    QString m_strFormat;
    QVector<Stream> m_streams;
    QImage m_firstPicture;
};
