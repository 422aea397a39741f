// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/DeviceMgr.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCaptureDevice.h"

#include <QImage>
#include <QSize>

#include <cstdint>
#include <memory>
#include <vector>

class VideoView;

// A USB camera of one Motion-JPEG size over the scripted capture device,
// listed by the device manager as the machine's only camera, which decodes
// its samples at the size the view asks for as a real one does; and the
// printed page such a camera films.
struct UvcViewRig
{
    using Bytes = std::vector<uint8_t>;

    std::shared_ptr<ScriptedCaptureDevice::State> pState = std::make_shared<ScriptedCaptureDevice::State>();
    ScriptedCaptureDevice* pDevice = nullptr; // owned by the camera
    std::unique_ptr<DeviceMgr> pMgr;
    ScopedSettings settings;

    explicit UvcViewRig(const QSize& camera);
    // The window's view of the camera, shown at this size.
    std::unique_ptr<VideoView> NewView(const QSize& size);
    // Samples as the camera sends them, each shown by the view, until the
    // view has told the camera its size and got a picture decoded for it.
    void Show(VideoView& view, const Bytes& sample);

    // The demo camera's printed page at w x h: text from small print up,
    // ruled lines and a chequered target.
    static QImage Page(const QSize& size);
    // The page as a document camera sends it: Motion-JPEG, 4:2:2, quantiser 4.
    static Bytes Sample(const QImage& page);
    // The sample decoded at the scale 1/d, a copy.
    static QImage Decoded(const Bytes& sample, int nDenominator = 1);
    // image shrunk to size by the exact area average.
    static QImage AreaShrunk(const QImage& image, const QSize& size);
};
