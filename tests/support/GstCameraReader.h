// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

typedef struct _GstElement GstElement;
typedef struct _GstAppSink GstAppSink;
typedef struct _GstMessage GstMessage;

// The camera read the way GNOME's camera programs and many tools read it:
// GStreamer's pipewiresrc linked to the node "stagora", asked for one raw
// format (and, if given, one size), the pictures turned into BGRx by
// GStreamer's own videoconvert (which lays the planes out as GStreamer's
// video info says) and taken from an appsink on GStreamer's streaming
// thread. Errors GStreamer posts (a picture it cannot map, a failed
// negotiation) are kept for the test to show.
class GstCameraReader
{
public:
    // One picture that arrived.
    struct Arrival
    {
        uint64_t nSequence;  // the producer's sequence number (header meta)
        int64_t llArrivalUs; // CaptureClock microseconds
    };

    // strFormat: a GStreamer video format name ("I420", "NV12", "YUY2",
    // "BGRx", "RGB", ...); size: the one size asked for, or empty for the
    // camera's own; bKeepPictures: false converts nothing and only counts
    // the pictures and when they came (a benchmark's reader).
    explicit GstCameraReader(const QString& strFormat, const QSize& size = QSize(), bool bKeepPictures = true);
    ~GstCameraReader();
    GstCameraReader(const GstCameraReader&) = delete;
    GstCameraReader& operator=(const GstCameraReader&) = delete;

    // Where GStreamer's video info puts the planes of a picture of a format
    // and size in one buffer (the layout pipewiresrc hands on when the
    // buffer does not say otherwise). nPlanes 0 for a format it does not know.
    struct Layout
    {
        int nPlanes = 0;
        int anStride[4] = {};
        qint64 allOffset[4] = {};
        qint64 llSize = 0;
    };
    static Layout VideoInfoLayout(const QString& strFormat, const QSize& size);

    // Builds and starts the pipeline; false with Error() when GStreamer or
    // its PipeWire plugin is missing.
    bool Start();
    void Stop();

    int Frames() const { return m_nFrames; }
    // The newest picture (RGB32) and its size.
    QImage LastFrame() const;
    QSize Size() const;
    // The first error GStreamer posted, empty without one.
    QString Error() const;
    std::vector<Arrival> Arrivals() const;

private:
    friend struct GstCameraReaderCallbacks;
    // On GStreamer's threads:
    void TakeSample(GstAppSink* pSink);
    void Note(GstMessage* pMessage);

    QString m_strFormat;
    QSize m_szAsked;
    bool m_bKeepPictures = true;
    GstElement* m_pPipeline = nullptr;
    std::atomic<int> m_nFrames {0};
    mutable std::mutex m_mutex;
    QImage m_last;
    QSize m_size;
    QString m_strError;
    std::vector<Arrival> m_arrivals;
};
