// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/CameraErrorText.h"

// Turns a CameraError into the sentence the user reads, through tr() for the window and as fixed
// English for the command line. Both switches list each enumerator and have no default, so a
// compiler that warns about unhandled enum values points here when CameraError grows. The two must
// be extended together, or one of them falls back to its general sentence.
QString CameraErrorText::Window(CameraError eError)
{
    switch (eError) {
    case CameraError::None:
        return QString();
    case CameraError::Gone:
        // Uses the shared text, so that this sentence and the one over the picture area cannot
        // drift apart.
        return Disconnected();
    case CameraError::Busy:
        return tr("摄像头正被其他程序使用，关闭该程序后即可在此使用");
    case CameraError::NoPermission:
        return tr("没有使用摄像头的权限，请将当前用户加入 video 组后重新登录");
    case CameraError::NoBandwidth:
        return tr("USB 带宽不足，请将摄像头接到另一个 USB 接口");
    case CameraError::NoFormat:
        return tr("摄像头没有可显示的画面格式（MJPEG、YUYV 或 NV12）");
    case CameraError::NoAnswer:
        return tr("手机没有应答，请确认手机上的相机服务已打开");
    case CameraError::Closing:
        return tr("摄像头正在完成上一个控制请求，完成后即自动打开");
    // Leaves the switch instead of returning, so that Failed and a value outside the enum end in
    // the same sentence.
    case CameraError::Failed:
        break;
    }
    return tr("无法打开摄像头");
}

QString CameraErrorText::CommandLine(CameraError eError)
{
    switch (eError) {
    case CameraError::None:
        return QString();
    case CameraError::Gone:
        return QStringLiteral("the camera was disconnected");
    case CameraError::Busy:
        return QStringLiteral("the camera is in use by another program");
    case CameraError::NoPermission:
        return QStringLiteral("no permission to use the camera (add yourself to the video group and log in again)");
    case CameraError::NoBandwidth:
        return QStringLiteral("not enough USB bandwidth for the camera (plug it into another USB port)");
    case CameraError::NoFormat:
        return QStringLiteral("the camera offers no MJPEG, YUYV or NV12 format");
    case CameraError::NoAnswer:
        return QStringLiteral("the phone did not answer (is its camera service running?)");
    case CameraError::Closing:
        return QStringLiteral("the camera is still finishing a control request (try again in a few seconds)");
    case CameraError::Failed:
        break;
    }
    return QStringLiteral("the camera cannot be opened");
}

QString CameraErrorText::Disconnected()
{
    return tr("摄像头已断开");
}

QString CameraErrorText::NoCamera()
{
    return tr("未找到摄像头，请连接 USB 摄像头或手机（演示摄像头：以 --demo 启动）");
}
