// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ScriptedCamera.h"

#include "sources/CaptureClock.h"

#include <cstring>

// Acts as a camera from memory. SetFrame stores a packed copy of a picture, LockFrame copies it
// into a second buffer and hands that one out, and UnlockFrame overwrites only the second buffer,
// so the same picture can be locked again. Calls out of order are counted in m_nProtocolErrors,
// and the device commands all pass through Run, which logs them.
ScriptedCamera::ScriptedCamera(const QString& strName)
    : m_strName(strName)
{
}

void ScriptedCamera::SetFrame(const QImage& image, int64_t llCaptureUs)
{
    m_llFrameTime = llCaptureUs;
    // A null image neither raises the generation nor notifies; the empty m_baFrame is what makes
    // LockFrame fail.
    if (image.isNull()) {
        m_baFrame.clear();
        m_nWidth = m_nHeight = 0;
        return;
    }
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    m_nWidth = argb.width();
    m_nHeight = argb.height();
    m_baFrame.resize(m_nWidth * m_nHeight * 4);
    // Goes row by row because a QImage scan line may be longer than width * 4 bytes. A 3 x 2
    // picture takes 24 bytes, with its second row at byte 12.
    for (int y = 0; y < m_nHeight; ++y)
        std::memcpy(m_baFrame.data() + y * m_nWidth * 4, argb.constScanLine(y), size_t(m_nWidth) * 4);
    ++m_nGeneration;
    if (m_fnNotify)
        m_fnNotify();
}

void ScriptedCamera::SetFrame(int nWidth, int nHeight, QRgb rgb)
{
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    image.fill(rgb);
    SetFrame(image);
}

void ScriptedCamera::SetReportedSize(const QSize& size)
{
    // Changes only the width and height LockFrame reports; the buffer size it reports stays that
    // of the real picture.
    m_szReported = size;
    m_bReportSize = true;
}

void ScriptedCamera::ClearReportedSize()
{
    m_bReportSize = false;
}

void ScriptedCamera::SetFrameAvailable(bool bAvailable)
{
    m_bAvailable = bAvailable;
}

void ScriptedCamera::SetSupported(Command command, bool bSupported)
{
    m_bSupported[command] = bSupported;
}

void ScriptedCamera::SetAllSupported(bool bSupported)
{
    for (bool& b : m_bSupported)
        b = bSupported;
}

int ScriptedCamera::TimesCalled(Command command) const
{
    return int(m_commands.count(command));
}

const char* ScriptedCamera::CommandName(Command command)
{
    // Indexed by the Command value, so the order must follow the enum.
    static const char* const NAMES[] = {"AutoFocus",  "LampOn",       "LampOff",   "ZoomIn", "ZoomOut",   "Brighten",
                                        "Darken",     "FocusFar",     "FocusNear", "Rotate", "Mirror",    "Negative",
                                        "BlackWhite", "SpareCommand", "Freeze",    "Mosaic", "StopMotion"};
    return command >= 0 && command < CommandCount ? NAMES[command] : "?";
}

bool ScriptedCamera::LockFrame(unsigned char** ppBuffer, int* pnSize, int* pnWidth, int* pnHeight)
{
    ++m_nLockCalls;
    // A second lock is counted but still carried out, with a fresh copy of the picture.
    if (m_bLocked)
        ++m_nProtocolErrors;
    if (!m_bAvailable || m_baFrame.isEmpty())
        return false;
    Restore();
    m_bLocked = true;
    // Fixed at lock time, so GetFrameTime still describes the locked picture after SetFrame has
    // stored a newer one.
    m_llLockedTime = m_llFrameTime >= 0 ? m_llFrameTime : CaptureClock::NowUs();
    ++m_nSuccessfulLocks;
    *ppBuffer = reinterpret_cast<unsigned char*>(m_baBuffer.data());
    *pnSize = int(m_baBuffer.size());
    *pnWidth = m_bReportSize ? m_szReported.width() : m_nWidth;
    *pnHeight = m_bReportSize ? m_szReported.height() : m_nHeight;
    return true;
}

void ScriptedCamera::UnlockFrame()
{
    ++m_nUnlockCalls;
    if (!m_bLocked) {
        ++m_nProtocolErrors;
        return;
    }
    m_bLocked = false;
    // The buffer is the camera's again: overwrite it as a newer picture would.
    auto* p = reinterpret_cast<quint32*>(m_baBuffer.data());
    for (int i = 0; i < m_baBuffer.size() / 4; ++i)
        p[i] = SCRIBBLE;
}

bool ScriptedCamera::IsOpen()
{
    return !m_bReleased;
}

void ScriptedCamera::Release()
{
    // Releasing while a frame is locked counts as an error too; both conditions together add just
    // one.
    if (m_bReleased || m_bLocked)
        ++m_nProtocolErrors;
    m_bReleased = true;
}

bool ScriptedCamera::Run(Command command)
{
    // Logged before the result is looked up, so unsupported commands appear in the list as well.
    m_commands.append(command);
    return m_bSupported[command];
}

void ScriptedCamera::Restore()
{
    if (m_baBuffer.size() != m_baFrame.size())
        m_baBuffer.resize(m_baFrame.size());
    std::memcpy(m_baBuffer.data(), m_baFrame.constData(), size_t(m_baFrame.size()));
}

void ScriptedCamera::SetLost(bool bNotify)
{
    // Set before the notification, so a callback that asks IsLost() already gets true.
    m_bLost = true;
    if (bNotify && m_fnNotify)
        m_fnNotify();
}
