// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/UvcCamera.h"
#include "support/ScriptedCaptureDevice.h"

#include <QList>

#include <memory>
#include <vector>

// A USB camera over a scripted device. The device stays reachable through
// pDevice (owned by the camera) and the shared state outlives both.
struct UvcCameraRig
{
    struct Release
    {
        void operator()(UvcCamera* p) const { p->Release(); }
    };
    using CameraPtr = std::unique_ptr<UvcCamera, Release>;

    std::shared_ptr<ScriptedCaptureDevice::State> pState = std::make_shared<ScriptedCaptureDevice::State>();
    ScriptedCaptureDevice* pDevice = nullptr;
    CameraPtr pCamera;

    explicit UvcCameraRig(std::vector<CaptureFormat> vecFormats = {{1280, 720, 400000}});
    // Every write the camera has queued so far, once the queue has run dry.
    std::vector<ScriptedCaptureDevice::Write> Writes();
    void ClearWrites();

    // The command codes whose first payloads appear in the write log, in
    // order; {-1} unless every write is a complete, well-formed 4-byte write
    // to control 4 of the vendor's five-payload sequence.
    static QList<int> CommandCodes(const std::vector<ScriptedCaptureDevice::Write>& vecWrites);
};
