// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <pipewire/pipewire.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

// A PipeWire camera consumer of the test's own: a pw_stream that asks the
// session manager to link it to the node "stagora" in one raw format (and,
// if given, one size), reads every buffer on its own thread loop and keeps
// the pictures turned back into RGB32 with libswscale.
class PipeWireReader
{
public:
    // strFormat: a PipeWire video format name ("BGRx", "YUY2", "I420", ...);
    // size: the one size asked for, or empty for any; bKeepPictures: false
    // only counts the buffers (a benchmark's consumer that costs nearly nothing).
    explicit PipeWireReader(const QString& strFormat = QStringLiteral("BGRx"), const QSize& size = QSize(),
                            bool bKeepPictures = true);
    ~PipeWireReader();
    PipeWireReader(const PipeWireReader&) = delete;
    PipeWireReader& operator=(const PipeWireReader&) = delete;

    bool Start();
    void Stop();

    bool IsStreaming() const { return m_bStreaming; }
    int Frames() const { return m_nFrames; }
    // The newest picture read (RGB32), and when each picture arrived
    // (CaptureClock microseconds).
    QImage LastFrame() const;
    std::vector<int64_t> ArrivalsUs() const;
    // The format and size agreed on, and the frame rate the source offered.
    QSize Size() const;
    int Rate() const { return m_nRate; }
    QString Format() const;

private:
    static void OnStateChanged(void* pData, pw_stream_state eOld, pw_stream_state eState, const char* pszError);
    static void OnParamChanged(void* pData, uint32_t nId, const spa_pod* pParam);
    static void OnProcess(void* pData);

    QString m_strFormat;
    QSize m_szAsked;
    bool m_bKeepPictures = true;
    pw_thread_loop* m_pLoop = nullptr;
    pw_context* m_pContext = nullptr;
    pw_core* m_pCore = nullptr;
    pw_stream* m_pStream = nullptr;
    spa_hook m_listener {};
    std::atomic<bool> m_bStreaming {false};
    std::atomic<int> m_nFrames {0};
    std::atomic<int> m_nRate {0};
    mutable std::mutex m_mutex;
    int m_nAvFormat = -1;
    QSize m_size;
    QImage m_last;
    std::vector<int64_t> m_arrivals;
};
