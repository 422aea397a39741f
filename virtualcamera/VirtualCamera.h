// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "virtualcamera/FrameRateEstimate.h"
#include "virtualcamera/PictureHandOver.h"
#include "virtualcamera/StreamStatistics.h"
#include "virtualcamera/VirtualCameraProblem.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class PipeWireCamera;
class QThread;
class QTimer;

// The camera for video calls: publishes the composed output picture as the
// PipeWire camera "Stagora" while switched on. It looks for PipeWire when
// created and again every kRetryMs while there is none (or it went away), so
// that the button can say why it cannot be used and becomes usable when
// PipeWire is back. Pictures reach it on the GUI thread (OfferPicture) and
// are handed to the stream's own thread; without a consumer they are not
// kept, so it costs nothing. GUI thread only.
class VirtualCamera : public QObject
{
    Q_OBJECT
public:
    enum class State {
        Checking,    // looking for PipeWire
        Unavailable, // cannot be used (Problem() says why)
        Off,         // can be switched on
        Starting,    // switched on, being published
        Published,   // published; no program reads it
        Streaming,   // a program reads it
    };
    Q_ENUM(State)

    static constexpr int kRetryMs = 2000;
    // Rate offered before the camera's own is known.
    static constexpr int kDefaultRate = 30;

    explicit VirtualCamera(QObject* pParent = nullptr);
    ~VirtualCamera() override;

    State GetState() const { return m_eState; }
    VirtualCameraProblem GetProblem() const { return m_eProblem; }
    QString GetProblemDetail() const { return m_strDetail; }
    bool IsOn() const;
    // Whether switching on is possible now.
    bool CanSwitchOn() const { return m_eState == State::Off; }

    // Where the current output picture comes from when a program starts
    // reading (the newest picture may be a still one that is not composed
    // again): returns it and its capture time.
    void SetPictureSource(std::function<QImage(int64_t* pllCaptureUs)> fnSource);
    // A newly composed output picture with the capture time of its camera picture.
    void OfferPicture(const QImage& picture, int64_t llCaptureUs);
    // The message shown over the picture area (empty: none); the stream
    // shows it over its picture.
    void SetMessage(const QString& strText);

    // What the stream sent since the last call.
    StreamStatistics TakeStatistics();

public slots:
    // Switches the camera on (when it can be) or off. Switching on while
    // PipeWire is still being looked for takes effect once it is found.
    void SetOn(bool bOn);
    void Toggle();

signals:
    void StateChanged(VirtualCamera::State eState);

private:
    void StartProbe();
    void OnProbed(VirtualCameraProblem eProblem, const QString& strDetail);
    void Publish();
    void StopStream();
    void OnStreamEvent(int nRun, int nEvent, VirtualCameraProblem eProblem, const QString& strDetail);
    void SetState(State eState);
    void BecomeUnavailable(VirtualCameraProblem eProblem, const QString& strDetail);
    // The picture the stream shows now: the current output with the message.
    void SendCurrent();
    void Hand(const QImage& picture, int64_t llCaptureUs);
    int OfferRate() const;

    State m_eState = State::Checking;
    VirtualCameraProblem m_eProblem = VirtualCameraProblem::None;
    QString m_strDetail;
    bool m_bWanted = false;
    PictureHandOver m_handOver;
    std::unique_ptr<PipeWireCamera> m_pStream;
    int m_nRun = 0;
    QThread* m_pProbe = nullptr;
    QTimer* m_pRetryTimer = nullptr;
    std::function<QImage(int64_t*)> m_fnSource;
    QString m_strMessage;
    FrameRateEstimate m_rate;
    QSize m_szOffered;
    int m_nOfferedRate = 0;
    QSize m_szLast; // of the last picture offered
};
