// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/VirtualCameraText.h"

#include "virtualcamera/PipeWireCamera.h"

// Turns the camera's state and problem into translated texts for the user. Tooltip picks by state
// and passes on to Problem when the camera is unavailable, so the reason reads the same there as
// wherever Problem is called directly.
QString VirtualCameraText::Problem(VirtualCameraProblem eProblem, const QString& strDetail)
{
    switch (eProblem) {
    case VirtualCameraProblem::None:
        return QString();
    case VirtualCameraProblem::NoDaemon:
        return tr("虚拟摄像头不可用：没有正在运行的 PipeWire 服务");
    case VirtualCameraProblem::OldLibrary:
        // Here the detail fills the place of the installed version. The needed one is put together
        // from kMinVersion, {0, 3, 40} giving "0.3.40", so the text follows that constant.
        return tr("虚拟摄像头不可用：PipeWire 库 %1 版本过旧，需要 %2 或更新版本")
            .arg(strDetail, QStringLiteral("%1.%2.%3")
                                .arg(PipeWireCamera::kMinVersion[0])
                                .arg(PipeWireCamera::kMinVersion[1])
                                .arg(PipeWireCamera::kMinVersion[2]));
    case VirtualCameraProblem::Refused:
        return strDetail.isEmpty() ? tr("虚拟摄像头不可用：PipeWire 拒绝了视频流")
                                   : tr("虚拟摄像头不可用：PipeWire 拒绝了视频流（%1）").arg(strDetail);
    case VirtualCameraProblem::DaemonGone:
        return tr("PipeWire 服务已停止，虚拟摄像头已关闭；服务恢复后可再次开启");
    }
    // Reached only with a value outside the enumeration, as each enumerator returns above.
    return QString();
}

QString VirtualCameraText::Tooltip(const VirtualCamera& camera)
{
    switch (camera.GetState()) {
    case VirtualCamera::State::Checking:
        return tr("正在查找 PipeWire…");
    case VirtualCamera::State::Unavailable:
        return Problem(camera.GetProblem(), camera.GetProblemDetail());
    case VirtualCamera::State::Off:
        return tr("把画面（含批注）作为摄像头“Stagora”提供给视频会议程序");
    case VirtualCamera::State::Starting:
    // Both states mean switched on without a reader, so they share one text.
    case VirtualCamera::State::Published:
        return tr("摄像头“Stagora”已开启，尚无程序使用；点击关闭");
    case VirtualCamera::State::Streaming:
        return tr("摄像头“Stagora”正在被使用；点击关闭");
    }
    return QString();
}

QString VirtualCameraText::ButtonText()
{
    return tr("虚拟摄像头");
}
