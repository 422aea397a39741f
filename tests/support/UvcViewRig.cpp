// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/UvcViewRig.h"

#include "sources/CameraFrame.h"
#include "sources/uvc/DemoPicture.h"
#include "sources/uvc/MjpegDecoder.h"
#include "sources/uvc/MjpegEncoder.h"
#include "sources/uvc/UvcCamera.h"
#include "view/AreaScaler.h"
#include "view/VideoView.h"

// Wires a scripted capture device into a real device manager and view, and supplies the pictures
// to send through them and to compare with. The manager's backend lists one node and creates a
// device whenever it is opened, all of them sharing pState. The static helpers form a chain: Page
// renders, Sample compresses, and Decoded and AreaShrunk produce reference pictures.
UvcViewRig::UvcViewRig(const QSize& camera)
{
    UvcDeviceList::Backend backend;
    backend.scan = [] { return std::vector<UvcDeviceList::Node> {{"/dev/video0", "Scripted Camera"}}; };
    // Captures this, so the rig must stay at its address for as long as the manager may open the
    // camera.
    backend.open = [this, camera](const std::string&, CameraError*) {
        auto device = std::make_unique<ScriptedCaptureDevice>(
            std::vector<CaptureFormat> {{camera.width(), camera.height(), 333333}}, pState);
        // pDevice is null until the first open and then follows the latest device.
        pDevice = device.get();
        return std::unique_ptr<ICaptureDevice>(std::move(device));
    };
    pMgr = std::make_unique<DeviceMgr>(backend, false);
}

std::unique_ptr<VideoView> UvcViewRig::NewView(const QSize& size)
{
    // The view gets the manager by plain pointer, so it should be destroyed before the rig.
    auto view = std::make_unique<VideoView>(settings.Settings(), pMgr.get());
    view->resize(size);
    view->show();
    return view;
}

void UvcViewRig::Show(VideoView& view, const Bytes& sample)
{
    // The camera must have been opened by now, as pDevice is used unchecked. Delivery and reading
    // alternate, so the view gets a chance to react to one sample before the next arrives.
    for (int i = 0; i < 4; ++i) {
        pDevice->Deliver(sample);
        view.OnReadFrame();
    }
}

QImage UvcViewRig::Page(const QSize& size)
{
    DemoPicture picture(size.width(), size.height());
    return picture.Render(0, DemoPicture::Effects()).convertToFormat(QImage::Format_RGB32);
}

UvcViewRig::Bytes UvcViewRig::Sample(const QImage& page)
{
    Bytes jpeg;
    MjpegEncoder encoder(4, MjpegEncoder::Chroma::Yuv422);
    // The row stride is passed apart from the width, since QImage rows may be padded.
    encoder.Encode(page.constBits(), page.width(), page.height(), int(page.bytesPerLine()), jpeg);
    return jpeg;
}

QImage UvcViewRig::Decoded(const Bytes& sample, int nDenominator)
{
    MjpegDecoder decoder;
    // The full decode comes first because the scaled sizes below are computed from its full width
    // and height. With nDenominator 1 it is the only decode. A sample that can't be decoded gives
    // a null image.
    if (!decoder.Decode(sample.data(), sample.size()))
        return QImage();
    // Asked for exactly 1/d of its size, libjpeg-turbo decodes at that scale.
    if (nDenominator > 1
        && !decoder.DecodeAtLeast(sample.data(), sample.size(),
                                  MjpegDecoder::ScaledSide(decoder.FullWidth(), nDenominator),
                                  MjpegDecoder::ScaledSide(decoder.FullHeight(), nDenominator)))
        return QImage();
    // Brought to the format Page returns, so the two can be compared pixel by pixel.
    return CameraFrame::Wrap(decoder.Buffer(), decoder.Capacity(), decoder.Width(), decoder.Height())
        .convertToFormat(QImage::Format_RGB32);
}

QImage UvcViewRig::AreaShrunk(const QImage& image, const QSize& size)
{
    // A fresh scaler for each call, so no earlier picture or size can affect the reference.
    AreaScaler scaler;
    QImage out;
    scaler.Scale(image, size.width(), size.height(), out);
    return out;
}
