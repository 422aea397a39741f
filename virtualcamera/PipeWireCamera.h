// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "virtualcamera/FrameLayout.h"
#include "virtualcamera/PictureConverter.h"
#include "virtualcamera/PictureHandOver.h"
#include "virtualcamera/SendPacer.h"
#include "virtualcamera/StreamStatistics.h"
#include "virtualcamera/VirtualCameraProblem.h"

#include <QSize>
#include <QString>

#include <pipewire/pipewire.h>

#include <atomic>
#include <functional>
#include <mutex>

// The virtual camera's PipeWire edge: a pw_stream producer (media.class
// "Video/Source", media.role "Camera", node.name "stagora") on a thread loop of
// its own, which is also the sending thread. It offers the raw formats video
// programs take at the size and rate it is given (and the common sizes), takes the newest picture
// from the hand-over whenever one arrives (and the last one again while none
// does, paced by SendPacer), converts it straight into the stream buffer and
// queues it. Without a consumer the stream is paused and nothing is converted.
//
// Start, Stop, PictureReady, Reoffer and SetIntervalUs are called from one
// owner thread; the listener is called on the stream's thread and must only
// pass the news on (post an event). Stop joins the thread: after it returns
// the listener is not called again.
class PipeWireCamera
{
public:
    enum class Event {
        Published, // the node exists; nobody reads it yet
        Streaming, // a consumer reads it
        Paused,    // the last consumer left
        Failed,    // could not publish (problem says why)
        Ended,     // the daemon went away
    };
    using Listener = std::function<void(Event eEvent, VirtualCameraProblem eProblem, const QString& strDetail)>;

    static constexpr const char* kNodeName = "stagora";
    static constexpr const char* kNodeDescription = "Stagora";
    // The oldest library the stream runs on.
    static constexpr int kMinVersion[3] = {0, 3, 40};

    PipeWireCamera(PictureHandOver& handOver, Listener fnListener);
    ~PipeWireCamera();
    PipeWireCamera(const PipeWireCamera&) = delete;
    PipeWireCamera& operator=(const PipeWireCamera&) = delete;

    // Whether the library is recent enough and a daemon answers (blocks for
    // the connection; call it off the GUI thread). None when both hold.
    static VirtualCameraProblem Probe(QString* pstrDetail = nullptr);

    // Publishes the stream offering the camera's size szOffered first (and
    // the common sizes, and any size) at nRate frames per second.
    // Returns at once; the outcome comes through the listener.
    void Start(const QSize& szOffered, int nRate);
    void Stop();
    // A new picture waits in the hand-over.
    void PictureReady();
    // Offers another camera size and rate to the next consumer (a consumer
    // reading now keeps the size it took, the picture letterboxed into it).
    void Reoffer(const QSize& szOffered, int nRate);
    // The camera's frame interval, for pacing.
    void SetIntervalUs(int64_t llIntervalUs);
    // A consumer reads the stream.
    bool IsStreaming() const { return m_bStreaming; }
    // What was sent since the last call.
    StreamStatistics TakeStatistics();

private:
    struct Offer
    {
        int nWidth;
        int nHeight;
        int nRate;
    };
    static int InvokeConnect(spa_loop* pLoop, bool bAsync, uint32_t nSeq, const void* pData, size_t nSize, void* pUser);
    static int InvokeReoffer(spa_loop* pLoop, bool bAsync, uint32_t nSeq, const void* pData, size_t nSize, void* pUser);
    static void OnStateChanged(void* pData, pw_stream_state eOld, pw_stream_state eState, const char* pszError);
    static void OnParamChanged(void* pData, uint32_t nId, const spa_pod* pParam);
    static void OnProcess(void* pData);
    static void OnCoreError(void* pData, uint32_t nId, int nSeq, int nRes, const char* pszMessage);
    static void OnPictureEvent(void* pData, uint64_t nCount);
    static void OnTimer(void* pData, uint64_t nExpirations);

    // On the stream's thread:
    void Connect(const Offer& offer);
    void ApplyOffer();
    void Fail(VirtualCameraProblem eProblem, const QString& strDetail);
    void SendSoon(bool bNew);
    void Send();
    // Wakes the stream's thread to send after llDelayUs.
    void ArmTimer(int64_t llDelayUs);
    void Report(Event eEvent, VirtualCameraProblem eProblem = VirtualCameraProblem::None,
                const QString& strDetail = QString());

    PictureHandOver& m_handOver;
    Listener m_fnListener;
    pw_thread_loop* m_pThreadLoop = nullptr;
    pw_context* m_pContext = nullptr;
    pw_core* m_pCore = nullptr;
    pw_stream* m_pStream = nullptr;
    spa_hook m_coreListener {};
    spa_hook m_streamListener {};
    spa_source* m_pPictureEvent = nullptr;
    spa_source* m_pTimer = nullptr;
    bool m_bStopping = false; // under the loop lock
    bool m_bEnded = false;    // on the stream's thread
    bool m_bPublished = false;
    std::atomic<bool> m_bStreaming {false};
    std::atomic<int64_t> m_llIntervalUs {SendPacer::kDefaultIntervalUs};
    SendPacer m_pacer;
    FrameLayout m_layout; // of the format a consumer chose
    PictureConverter m_converter;
    uint64_t m_nSequence = 0;
    Offer m_pendingOffer {};
    bool m_bOfferPending = false;
    std::mutex m_statsMutex;
    StreamStatistics m_stats;
};
