// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/VirtualCamera.h"

#include "virtualcamera/MessageOverlay.h"
#include "virtualcamera/OfferedSizes.h"
#include "virtualcamera/PipeWireCamera.h"
#include "virtualcamera/VirtualCameraLog.h"

#include <QThread>
#include <QTimer>

#include <algorithm>

// Drives the camera's state on the GUI thread. A probe on a worker thread decides between
// Unavailable and Off, or publishes at once when switching on was already asked for; from then on
// the stream's events, queued back to this thread, move the state. Pictures enter through
// OfferPicture or SendCurrent and pass through Hand into the hand-over shared with the stream's
// thread. A failed or ended stream is torn down and the retry timer leads to the next probe.
VirtualCamera::VirtualCamera(QObject* pParent)
    : QObject(pParent)
    , m_pRetryTimer(new QTimer(this))
{
    m_pRetryTimer->setInterval(kRetryMs);
    m_pRetryTimer->setSingleShot(true);
    connect(m_pRetryTimer, &QTimer::timeout, this, &VirtualCamera::StartProbe);
    StartProbe();
}

// The stream goes first, because its listener uses this object until Stop has joined the thread.
// The probe's thread uses this object too, so it must have finished before the members go away.
VirtualCamera::~VirtualCamera()
{
    StopStream();
    if (m_pProbe) {
        m_pProbe->wait(); // a connection to a local socket: quick
        delete m_pProbe;
    }
}

bool VirtualCamera::IsOn() const
{
    return m_eState == State::Starting || m_eState == State::Published || m_eState == State::Streaming;
}

void VirtualCamera::SetPictureSource(std::function<QImage(int64_t*)> fnSource)
{
    m_fnSource = std::move(fnSource);
}

void VirtualCamera::StartProbe()
{
    // One probe at a time: the pointer stays set until OnProbed has run, so a retry in between
    // does nothing.
    if (m_pProbe)
        return;
    // The connection attempt runs off the GUI thread; its answer comes back
    // as a queued call, dropped if this object is gone by then.
    m_pProbe = QThread::create([this] {
        QString strDetail;
        const VirtualCameraProblem eProblem = PipeWireCamera::Probe(&strDetail);
        QMetaObject::invokeMethod(
            this, [this, eProblem, strDetail] { OnProbed(eProblem, strDetail); }, Qt::QueuedConnection);
    });
    m_pProbe->start();
}

void VirtualCamera::OnProbed(VirtualCameraProblem eProblem, const QString& strDetail)
{
    if (m_pProbe) {
        // The queued answer can arrive while the thread is still returning from its function, and
        // a QThread must not be deleted while it runs.
        m_pProbe->wait();
        delete m_pProbe;
        m_pProbe = nullptr;
    }
    if (IsOn())
        return; // published meanwhile: the stream knows better
    if (eProblem != VirtualCameraProblem::None) {
        BecomeUnavailable(eProblem, strDetail);
        return;
    }
    m_eProblem = VirtualCameraProblem::None;
    m_strDetail.clear();
    if (m_bWanted)
        Publish();
    else
        SetState(State::Off);
}

void VirtualCamera::SetOn(bool bOn)
{
    if (!bOn) {
        // Switching off also withdraws a wish that is still waiting for the probe.
        m_bWanted = false;
        if (IsOn()) {
            StopStream();
            SetState(State::Off);
        }
        return;
    }
    if (m_eState == State::Checking) {
        // The wish outlives a failed probe: if PipeWire turns up only on a later retry, OnProbed
        // publishes then.
        m_bWanted = true; // once PipeWire is found
        return;
    }
    if (m_eState == State::Off)
        Publish();
}

void VirtualCamera::Toggle()
{
    SetOn(!IsOn());
}

void VirtualCamera::Publish()
{
    m_bWanted = false;
    StopStream();
    // Each stream gets its own number, captured by its listener, so that OnStreamEvent can tell
    // its events from those of an earlier stream.
    const int nRun = ++m_nRun;
    m_pStream = std::make_unique<PipeWireCamera>(m_handOver, [this, nRun](PipeWireCamera::Event eEvent,
                                                                          VirtualCameraProblem eProblem,
                                                                          const QString& strDetail) {
        QMetaObject::invokeMethod(
            this, [this, nRun, eEvent, eProblem, strDetail] { OnStreamEvent(nRun, int(eEvent), eProblem, strDetail); },
            Qt::QueuedConnection);
    });
    int64_t llCaptureUs = -1;
    // Only the size is used here, to offer the right format from the start; the picture itself is
    // sent by SendCurrent once a consumer reads.
    const QImage current = m_fnSource ? m_fnSource(&llCaptureUs) : QImage();
    if (!current.isNull())
        m_szLast = current.size();
    m_szOffered = OfferedSizes::Own(m_szLast);
    m_nOfferedRate = OfferRate();
    SetState(State::Starting);
    m_pStream->Start(m_szOffered, m_nOfferedRate);
}

void VirtualCamera::StopStream()
{
    if (m_pStream) {
        // Stop joins the stream's thread, so nothing takes from the hand-over any more when it is
        // cleared below.
        m_pStream->Stop();
        m_pStream.reset();
    }
    m_handOver.Clear();
}

void VirtualCamera::OnStreamEvent(int nRun, int nEvent, VirtualCameraProblem eProblem, const QString& strDetail)
{
    // Events already queued survive Stop. After off and on again, an event of run 1 meets m_nRun 2
    // and is dropped; after off alone the numbers still match, and the missing stream catches it.
    if (nRun != m_nRun || !m_pStream)
        return; // from a stream that was stopped since
    switch (PipeWireCamera::Event(nEvent)) {
    case PipeWireCamera::Event::Published:
        SetState(State::Published);
        break;
    case PipeWireCamera::Event::Streaming:
        SetState(State::Streaming);
        SendCurrent();
        break;
    case PipeWireCamera::Event::Paused:
        m_handOver.Clear(); // nobody reads: hold no picture
        SetState(State::Published);
        break;
    case PipeWireCamera::Event::Failed:
    case PipeWireCamera::Event::Ended:
        // Stopping here works because the event was queued to the GUI thread; the stream's own
        // thread could not join itself.
        StopStream();
        BecomeUnavailable(eProblem, strDetail);
        break;
    }
}

void VirtualCamera::BecomeUnavailable(VirtualCameraProblem eProblem, const QString& strDetail)
{
    qCInfo(lcVirtualCamera) << "virtual camera unavailable:" << int(eProblem) << strDetail;
    // Problem and detail are stored before the state changes, since a slot on StateChanged may
    // read them at once.
    m_eProblem = eProblem;
    m_strDetail = strDetail;
    SetState(State::Unavailable);
    // Looked for again until PipeWire is back; an old library stays old.
    if (eProblem != VirtualCameraProblem::OldLibrary)
        m_pRetryTimer->start();
}

void VirtualCamera::SetState(State eState)
{
    if (eState == m_eState)
        return;
    m_eState = eState;
    emit StateChanged(eState);
}

void VirtualCamera::OfferPicture(const QImage& picture, int64_t llCaptureUs)
{
    if (!m_pStream || picture.isNull())
        return;
    // The rate is measured even while nobody reads, so that the offer is already right for the
    // next consumer.
    m_rate.Add(llCaptureUs);
    m_szLast = picture.size();
    // The camera's size and rate are offered to the next program to read (one
    // reading now keeps the size it took).
    const QSize szOffer = OfferedSizes::Own(picture.size());
    const int nRate = OfferRate();
    // Compared with the last offer, so that a steady camera does not cause a new offer with every
    // picture.
    if (szOffer != m_szOffered || nRate != m_nOfferedRate) {
        m_szOffered = szOffer;
        m_nOfferedRate = nRate;
        m_pStream->Reoffer(szOffer, nRate);
    }
    if (m_pStream->IsStreaming()) // otherwise nothing is kept
        Hand(MessageOverlay::Draw(picture, m_strMessage), llCaptureUs);
}

void VirtualCamera::Hand(const QImage& picture, int64_t llCaptureUs)
{
    // An interval of 0 is not passed on; the stream then keeps the pacing it has.
    if (const int64_t llInterval = m_rate.IntervalUs())
        m_pStream->SetIntervalUs(llInterval);
    // The picture must be in the hand-over before the stream is told, because its thread may wake
    // and look for it immediately.
    m_handOver.Put(picture, llCaptureUs);
    m_pStream->PictureReady();
}

void VirtualCamera::SetMessage(const QString& strText)
{
    if (strText == m_strMessage)
        return;
    m_strMessage = strText;
    SendCurrent();
}

// Sends without waiting for a newly composed picture, when a consumer starts reading or the
// message changes. The source is asked again, so the message is drawn on the plain picture and not
// over an older message. With neither picture nor message nothing is sent.
void VirtualCamera::SendCurrent()
{
    if (!m_pStream || !m_pStream->IsStreaming())
        return;
    int64_t llCaptureUs = -1;
    const QImage current = m_fnSource ? m_fnSource(&llCaptureUs) : QImage();
    if (!current.isNull())
        Hand(MessageOverlay::Draw(current, m_strMessage), llCaptureUs);
    else if (!m_strMessage.isEmpty())
        Hand(MessageOverlay::OnBlack(m_szOffered, m_strMessage), -1); // no picture yet: the reason
}

StreamStatistics VirtualCamera::TakeStatistics()
{
    // The figures belong to the stream: without one they are empty, and what was not taken before
    // StopStream is lost.
    return m_pStream ? m_pStream->TakeStatistics() : StreamStatistics();
}

int VirtualCamera::OfferRate() const
{
    const int nRate = m_rate.Rate();
    // A rate of 0 from the estimate gives 30, so the offer always has a positive rate.
    return nRate > 0 ? nRate : kDefaultRate;
}
