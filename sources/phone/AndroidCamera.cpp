// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/AndroidCamera.h"

#include "sources/CaptureClock.h"
#include "sources/PictureLimit.h"
#include "sources/phone/PhoneControlCode.h"
#include "sources/phone/PhoneLog.h"

#include <cstring>
#include <random>

namespace {
constexpr const char* kLoopbackHost = "127.0.0.1";
}

AndroidCamera::AndroidCamera()
{
    // 32 random hexadecimal digits from the system's random source, so that
    // cameras made at the same moment (or in other processes) differ.
    std::random_device random;
    std::uniform_int_distribution<int> digit(0, 15);
    m_strClientId.reserve(32);
    for (int i = 0; i < 32; ++i) {
        const int r = digit(random);
        m_strClientId += static_cast<char>(r < 10 ? '0' + r : 'a' + (r - 10));
    }
}

AndroidCamera::~AndroidCamera() = default;

bool AndroidCamera::Open(uint16_t nCommandPort, uint16_t nVideoPort, int /*nFormat*/, const std::atomic<bool>* pbCancel)
{
    if (m_bOpen)
        return false;
    if (!m_decoder.Open())
        return false;
    // The video port is in place before the command thread can report ready.
    m_nVideoPort = nVideoPort;
    if (!m_commandChannel.Connect(
            kLoopbackHost, nCommandPort, [this] { OnPhoneReady(); }, [this] { OnLinkEnded(); }, pbCancel))
        return false;
    m_commandChannel.SendHello(m_strClientId, m_strClientId);
    m_commandChannel.SendStateQuery();
    m_bOpen = true;
    return true;
}

bool AndroidCamera::LockFrame(unsigned char** ppBuffer, int* pnSize, int* pnWidth, int* pnHeight)
{
    m_frameLock.lock();
    if (!m_pFrame || m_nFrameWidth == 0 || m_nFrameHeight == 0) {
        m_frameLock.unlock();
        return false;
    }
    if (ppBuffer)
        *ppBuffer = m_pFrame.get();
    if (pnSize)
        *pnSize = m_nFrameCapacity;
    if (pnWidth)
        *pnWidth = m_nFrameWidth;
    if (pnHeight)
        *pnHeight = m_nFrameHeight;
    return true;
}

void AndroidCamera::UnlockFrame()
{
    m_frameLock.unlock();
}

bool AndroidCamera::IsOpen()
{
    return m_bOpen;
}

void AndroidCamera::Release()
{
    // The command channel goes first: its receive thread is the one that
    // restarts the video channel, so once it is joined nothing can start the
    // video channel again while it is being stopped here. A video connect in
    // progress on that thread gives up at once.
    m_bReleasing = true;
    m_commandChannel.Stop();
    m_videoChannel.Stop();
    if (m_bOpen) {
        m_decoder.Close();
        m_bOpen = false;
    }
    delete this;
}

bool AndroidCamera::Control(int32_t nCode)
{
    // False with no phone connected, or when the link is broken.
    return m_commandChannel.SendControl(nCode, 0);
}

bool AndroidCamera::AutoFocus()
{
    return Control(kPhoneAutoFocus);
}
bool AndroidCamera::LampOn()
{
    return Control(kPhoneLampToggle);
}
bool AndroidCamera::LampOff()
{
    return Control(kPhoneLampToggle);
}
bool AndroidCamera::ZoomIn()
{
    return Control(kPhoneZoomIn);
}
bool AndroidCamera::ZoomOut()
{
    return Control(kPhoneZoomOut);
}
bool AndroidCamera::Brighten()
{
    return Control(kPhoneBrighten);
}
bool AndroidCamera::Darken()
{
    return Control(kPhoneDarken);
}
bool AndroidCamera::FocusFar()
{
    return Control(kPhoneFocusFar);
}
bool AndroidCamera::FocusNear()
{
    return Control(kPhoneFocusNear);
}
bool AndroidCamera::Rotate()
{
    return false;
}
bool AndroidCamera::Mirror()
{
    return Control(kPhoneMirror);
}
bool AndroidCamera::Negative()
{
    return false;
}
bool AndroidCamera::BlackWhite()
{
    return false;
}
bool AndroidCamera::SpareCommand()
{
    return false;
}
bool AndroidCamera::Freeze()
{
    return Control(kPhoneFreeze);
}
bool AndroidCamera::Mosaic()
{
    return false;
}
bool AndroidCamera::StopMotion()
{
    return Control(kPhoneStopMotion);
}

void AndroidCamera::OnPhoneReady()
{
    m_videoChannel.Stop();
    m_videoChannel.Connect(
        kLoopbackHost, m_nVideoPort, [this](const uint8_t* pData, uint32_t nLength) { OnVideoData(pData, nLength); },
        &m_bReleasing);
}

void AndroidCamera::RefuseStream()
{
    // Pictures this large are not from a phone: the stream is treated as
    // broken. The connection is closed and decoding starts afresh at the
    // first parameter set of the next one.
    qCInfo(lcPhone) << "video stream refused: picture larger than" << PictureLimit::kMaxSide << "x"
                    << PictureLimit::kMaxSide << "or" << PictureLimit::kMaxArea << "pixels";
    m_videoChannel.Drop();
    m_decoder.Reset();
}

void AndroidCamera::OnVideoData(const uint8_t* pData, uint32_t nLength)
{
    const int64_t llArrivalUs = CaptureClock::NowUs();
    const PhoneVideoDecoder::Result result = m_decoder.Feed(pData, nLength);
    if (result == PhoneVideoDecoder::Result::Refused)
        RefuseStream();
    if (result != PhoneVideoDecoder::Result::Picture)
        return;
    const int nBgraSize = m_decoder.PictureBytes();
    {
        std::lock_guard<std::mutex> lock(m_frameLock);
        if (m_nFrameCapacity < nBgraSize) {
            m_pFrame.reset();
            m_nFrameCapacity = 0;
            m_pFrame.reset(new uint8_t[static_cast<size_t>(nBgraSize)]);
            m_nFrameCapacity = nBgraSize;
        }
        std::memcpy(m_pFrame.get(), m_decoder.PictureBuffer(), static_cast<size_t>(nBgraSize));
        m_nFrameWidth = m_decoder.Width();
        m_nFrameHeight = m_decoder.Height();
        m_llFrameTime = llArrivalUs;
        ++m_nGeneration;
    }
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    if (m_fnNotify)
        m_fnNotify();
}

bool AndroidCamera::IsLost()
{
    // The phone closed its command connection (unplugged, or the phone's
    // service ended) or the connection broke: nothing more will come on it.
    return m_bOpen && !m_commandChannel.IsReceiving();
}

void AndroidCamera::OnLinkEnded()
{
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    if (m_fnNotify)
        m_fnNotify();
}

uint64_t AndroidCamera::FrameGeneration()
{
    return m_nGeneration.load();
}

void AndroidCamera::SetFrameNotify(std::function<void()> fnNotify)
{
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    m_fnNotify = std::move(fnNotify);
}
