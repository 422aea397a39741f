// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/ICamera.h"
#include "sources/phone/AndroidCommandChannel.h"
#include "sources/phone/AndroidVideoChannel.h"
#include "sources/phone/PhoneVideoDecoder.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

// A phone attached by USB, seen as a camera. Open connects the command
// channel to the local port that reaches the phone's command port and greets
// the phone; when the phone reports it is ready (group 1) the video channel is
// (re)connected to the local port that reaches the phone's video port, and each
// decoded picture is copied into the frame buffer handed out by LockFrame.
// Ended through Release, which deletes the object.
class AndroidCamera final : public ICamera
{
public:
    AndroidCamera();

    // nFormat is not used by the phone. Connecting waits up to
    // TcpSocket::kConnectTimeoutMs for a phone that does not answer, or until
    // soon after *pbCancel turns true (when given): call it off the GUI thread.
    bool Open(uint16_t nCommandPort, uint16_t nVideoPort, int nFormat, const std::atomic<bool>* pbCancel = nullptr);
    const std::string& GetClientId() const { return m_strClientId; }

    bool LockFrame(unsigned char** ppBuffer, int* pnSize, int* pnWidth, int* pnHeight) override;
    void UnlockFrame() override;
    bool IsOpen() override;
    void Release() override;

    bool AutoFocus() override;
    bool LampOn() override;
    bool LampOff() override;
    bool ZoomIn() override;
    bool ZoomOut() override;
    bool Brighten() override;
    bool Darken() override;
    bool FocusFar() override;
    bool FocusNear() override;
    bool Rotate() override;
    bool Mirror() override;
    bool Negative() override;
    bool BlackWhite() override;
    bool SpareCommand() override;
    bool Freeze() override;
    bool Mosaic() override;
    bool StopMotion() override;
    // The arrival time of the video packet the locked picture was decoded from.
    int64_t GetFrameTime() override { return m_llFrameTime; }
    bool IsLost() override;
    uint64_t FrameGeneration() override;
    void SetFrameNotify(std::function<void()> fnNotify) override;

private:
    ~AndroidCamera();

    bool Control(int32_t nCode);
    void OnPhoneReady();
    void OnVideoData(const uint8_t* pData, uint32_t nLength);
    void RefuseStream();
    // The command connection ended by itself: the camera is lost.
    void OnLinkEnded();

    std::string m_strClientId;
    std::atomic<bool> m_bOpen {false};
    std::atomic<bool> m_bReleasing {false};
    AndroidCommandChannel m_commandChannel;
    AndroidVideoChannel m_videoChannel;
    PhoneVideoDecoder m_decoder; // video thread only
    std::mutex m_frameLock;
    std::unique_ptr<uint8_t[]> m_pFrame;
    int m_nFrameCapacity = 0;
    int m_nFrameWidth = 0;
    int m_nFrameHeight = 0;
    int64_t m_llFrameTime = -1; // arrival time of the picture in m_pFrame
    uint16_t m_nVideoPort = 0;
    std::atomic<uint64_t> m_nGeneration {0};
    std::mutex m_notifyMutex;
    std::function<void()> m_fnNotify;
};
