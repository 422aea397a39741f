// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/UvcCameraRig.h"

// Puts a camera over a scripted device and reads back what the camera wrote to it. The device goes
// to the camera by unique_ptr, so its plain pointer is taken before the move and is valid only
// while the camera lives. The write log sits in the shared state, where it can still be read after
// the camera is gone.
UvcCameraRig::UvcCameraRig(std::vector<CaptureFormat> vecFormats)
{
    auto device = std::make_unique<ScriptedCaptureDevice>(std::move(vecFormats), pState);
    pDevice = device.get();
    pCamera.reset(new UvcCamera(std::move(device)));
}

std::vector<ScriptedCaptureDevice::Write> UvcCameraRig::Writes()
{
    // Waits before locking, so the state's mutex is not held while queued commands go out. Without
    // a camera the log is read as it stands.
    if (pCamera)
        pCamera->WaitCommandsSent(5000);
    std::lock_guard<std::mutex> lock(pState->mutex);
    return pState->vecWrites;
}

void UvcCameraRig::ClearWrites()
{
    pCamera->WaitCommandsSent(5000);
    std::lock_guard<std::mutex> lock(pState->mutex);
    pState->vecWrites.clear();
}

QList<int> UvcCameraRig::CommandCodes(const std::vector<ScriptedCaptureDevice::Write>& vecWrites)
{
    using Bytes = std::vector<uint8_t>;
    QList<int> codes;
    // Each command takes five writes: 10 writes give two codes, while 7 give {-1} at the second
    // group. An empty log gives an empty list.
    for (size_t i = 0; i < vecWrites.size(); i += 5) {
        if (i + 5 > vecWrites.size())
            return {-1};
        // The code is the fourth byte of the group's first write. A first write of another length
        // is looked up as code 0 and then fails the comparison, so byte 3 is not read from it
        // below.
        const auto expected =
            UvcCamera::CommandPayloads(vecWrites[i].vecData.size() == 4 ? vecWrites[i].vecData[3] : 0);
        for (size_t k = 0; k < 5; ++k) {
            const auto& w = vecWrites[i + k];
            if (w.nSelector != 4 || w.vecData != Bytes(expected[k].begin(), expected[k].end()))
                return {-1};
        }
        codes << vecWrites[i].vecData[3];
    }
    return codes;
}
