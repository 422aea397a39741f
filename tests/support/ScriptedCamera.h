// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/ICamera.h"

#include <QImage>
#include <QMetaType>
#include <QVector>

// An ICamera for tests. It hands out a picture the test sets, answers each
// command with a result the test chooses (false by default, like a camera that
// supports nothing), logs every call and checks the frame hand-over contract:
// a LockFrame while locked, or an UnlockFrame without a successful LockFrame,
// counts as a protocol error. After UnlockFrame it scribbles over the buffer
// it handed out, so a caller that keeps using the pixels shows garbage.
//
// Release() only marks the camera released (and counts a second Release as a
// protocol error); the object is owned by the test or by ScriptedDeviceMgr so
// it can still be inspected afterwards.
class ScriptedCamera : public ICamera
{
public:
    enum Command {
        AutoFocusCmd,
        LampOnCmd,
        LampOffCmd,
        ZoomInCmd,
        ZoomOutCmd,
        BrightenCmd,
        DarkenCmd,
        FocusFarCmd,
        FocusNearCmd,
        RotateCmd,
        MirrorCmd,
        NegativeCmd,
        BlackWhiteCmd,
        SpareCommandCmd,
        FreezeCmd,
        MosaicCmd,
        StopMotionCmd,
        CommandCount
    };

    // The value LockFrame writes into the buffer after UnlockFrame (0xAARRGGBB).
    static constexpr quint32 SCRIBBLE = 0x00dead00u;

    explicit ScriptedCamera(const QString& strName = QString());
    virtual ~ScriptedCamera() = default;

    // The picture LockFrame hands out from now on (converted to BGRA bytes,
    // rows packed). A null image makes LockFrame fail. llCaptureUs is the
    // capture time GetFrameTime reports for it (CaptureClock microseconds);
    // -1 stands for a live camera: each LockFrame gets the current time.
    void SetFrame(const QImage& image, int64_t llCaptureUs = -1);
    // A w x h picture of one colour.
    void SetFrame(int nWidth, int nHeight, QRgb rgb);
    // Makes a successful LockFrame report this size instead of the picture's
    // (a broken camera: zero or negative sizes) until ClearReportedSize().
    void SetReportedSize(const QSize& size);
    void ClearReportedSize();
    // Makes LockFrame fail (false) or succeed again without changing the picture.
    void SetFrameAvailable(bool bAvailable);
    // The result a command returns from now on.
    void SetSupported(Command command, bool bSupported);
    // Marks every command as carried out by the camera (true) or not.
    void SetAllSupported(bool bSupported);

    const QString& Name() const { return m_strName; }
    // Commands received, in order (LockFrame/UnlockFrame/Release are not in it).
    const QVector<Command>& Commands() const { return m_commands; }
    int TimesCalled(Command command) const;
    int LockCalls() const { return m_nLockCalls; }
    int SuccessfulLocks() const { return m_nSuccessfulLocks; }
    int UnlockCalls() const { return m_nUnlockCalls; }
    bool IsLocked() const { return m_bLocked; }
    int ProtocolErrors() const { return m_nProtocolErrors; }
    bool IsReleased() const { return m_bReleased; }
    static const char* CommandName(Command command);

    bool LockFrame(unsigned char** ppBuffer, int* pnSize, int* pnWidth, int* pnHeight) override;
    void UnlockFrame() override;
    bool IsOpen() override;
    void Release() override;

    bool AutoFocus() override { return Run(AutoFocusCmd); }
    bool LampOn() override { return Run(LampOnCmd); }
    bool LampOff() override { return Run(LampOffCmd); }
    bool ZoomIn() override { return Run(ZoomInCmd); }
    bool ZoomOut() override { return Run(ZoomOutCmd); }
    bool Brighten() override { return Run(BrightenCmd); }
    bool Darken() override { return Run(DarkenCmd); }
    bool FocusFar() override { return Run(FocusFarCmd); }
    bool FocusNear() override { return Run(FocusNearCmd); }
    bool Rotate() override { return Run(RotateCmd); }
    bool Mirror() override { return Run(MirrorCmd); }
    bool Negative() override { return Run(NegativeCmd); }
    bool BlackWhite() override { return Run(BlackWhiteCmd); }
    bool SpareCommand() override { return Run(SpareCommandCmd); }
    bool Freeze() override { return Run(FreezeCmd); }
    bool Mosaic() override { return Run(MosaicCmd); }
    bool StopMotion() override { return Run(StopMotionCmd); }
    int64_t GetFrameTime() override { return m_llLockedTime; }
    bool IsLost() override { return m_bLost; }
    uint64_t FrameGeneration() override { return m_nGeneration; }
    void SetFrameNotify(std::function<void()> fnNotify) override { m_fnNotify = std::move(fnNotify); }

    // Marks the camera lost (like an unplugged device) and, if bNotify,
    // calls the frame notification as a camera does.
    void SetLost(bool bNotify = true);
    bool HasFrameNotify() const { return bool(m_fnNotify); }

private:
    bool Run(Command command);
    void Restore();

    QString m_strName;
    QByteArray m_baFrame;  // the picture, BGRA rows packed
    QByteArray m_baBuffer; // what LockFrame hands out
    int m_nWidth = 0;
    int m_nHeight = 0;
    int64_t m_llFrameTime = -1;
    int64_t m_llLockedTime = -1;
    QSize m_szReported;
    bool m_bReportSize = false;
    bool m_bAvailable = true;
    bool m_bSupported[CommandCount] = {};
    QVector<Command> m_commands;
    int m_nLockCalls = 0;
    int m_nSuccessfulLocks = 0;
    int m_nUnlockCalls = 0;
    bool m_bLocked = false;
    int m_nProtocolErrors = 0;
    bool m_bReleased = false;
    bool m_bLost = false;
    uint64_t m_nGeneration = 0;
    std::function<void()> m_fnNotify;
};

// Test tables hold lists of commands (Qt 5 needs the type named to its meta-type system).
Q_DECLARE_METATYPE(ScriptedCamera::Command)
