// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/V4l2Formats.h"

#include "sources/PictureLimit.h"
#include "sources/uvc/V4l2Error.h"
#include "sources/uvc/V4l2Io.h"

#include <algorithm>
#include <linux/videodev2.h>
#include <numeric>
#include <utility>

namespace {

// Turns what a node can capture into a flat list of formats, and sets a chosen one on the node.
// List finds the pixel layouts on offer and has Append add their sizes and frame intervals,
// expressed in units of 100 ns: 1/30 s becomes 333333. Apply goes the other way, turning the
// interval back into a fraction for the driver. An interval of 0 means unknown in both directions.
int64_t To100ns(const v4l2_fract& f)
{
    if (f.denominator == 0)
        return 0;
    return static_cast<int64_t>(f.numerator) * 10000000 / f.denominator;
}

} // namespace

std::vector<CaptureFormat> V4l2Formats::List(V4l2Io& io, int fd)
{
    std::vector<uint32_t> vecOffered;
    // The driver refuses the first index past its last format, which ends the loop; the bound
    // stops a driver that never refuses.
    for (uint32_t i = 0; i < 256; ++i) {
        v4l2_fmtdesc desc {};
        desc.index = i;
        desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        if (io.Ioctl(fd, VIDIOC_ENUM_FMT, &desc) < 0)
            break;
        vecOffered.push_back(desc.pixelformat);
    }
    std::vector<CaptureFormat> vecFormats;
    // The order is a priority: a size offered by an earlier layout is not added again for a later
    // one.
    const std::pair<uint32_t, CaptureFormat::Pixels> aLayouts[] = {
        {V4L2_PIX_FMT_MJPEG, CaptureFormat::Pixels::Mjpeg},
        {V4L2_PIX_FMT_YUYV, CaptureFormat::Pixels::Yuyv},
        {V4L2_PIX_FMT_NV12, CaptureFormat::Pixels::Nv12},
    };
    for (const auto& [nFourcc, ePixels] : aLayouts) {
        if (std::find(vecOffered.begin(), vecOffered.end(), nFourcc) != vecOffered.end())
            Append(io, fd, nFourcc, ePixels, vecFormats);
    }
    return vecFormats;
}

void V4l2Formats::Append(V4l2Io& io, int fd, uint32_t nFourcc, CaptureFormat::Pixels ePixels,
                         std::vector<CaptureFormat>& vecFormats)
{
    // A snapshot from before this layout adds anything, so its own entries do not count as taken.
    // If MJPEG already has 1280x720, YUYV skips that size, but a size new to YUYV can still be
    // added with several intervals.
    const std::vector<CaptureFormat> vecEarlier = vecFormats;
    auto sizeTaken = [&vecEarlier](uint32_t w, uint32_t h) {
        return std::any_of(vecEarlier.begin(), vecEarlier.end(), [w, h](const CaptureFormat& f) {
            return f.nWidth == int32_t(w) && f.nHeight == int32_t(h);
        });
    };
    for (uint32_t i = 0; i < 256; ++i) {
        v4l2_frmsizeenum size {};
        size.index = i;
        size.pixel_format = nFourcc;
        if (io.Ioctl(fd, VIDIOC_ENUM_FRAMESIZES, &size) < 0)
            break;
        uint32_t w, h;
        if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
            w = size.discrete.width;
            h = size.discrete.height;
        } else {
            // Stepwise or continuous: offer the largest size.
            w = size.stepwise.max_width;
            h = size.stepwise.max_height;
        }
        if (PictureLimit::Allows(w, h) && !sizeTaken(w, h)) {
            const size_t nBefore = vecFormats.size();
            for (uint32_t k = 0; k < 64; ++k) {
                v4l2_frmivalenum ival {};
                ival.index = k;
                ival.pixel_format = nFourcc;
                ival.width = w;
                ival.height = h;
                if (io.Ioctl(fd, VIDIOC_ENUM_FRAMEINTERVALS, &ival) < 0)
                    break;
                if (ival.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
                    vecFormats.push_back({int32_t(w), int32_t(h), To100ns(ival.discrete), ePixels});
                } else {
                    // A range of intervals is reduced to its shortest one, which is the highest
                    // frame rate. The driver describes the range in a single answer, so the loop
                    // ends here.
                    vecFormats.push_back({int32_t(w), int32_t(h), To100ns(ival.stepwise.min), ePixels});
                    break;
                }
            }
            // A size whose intervals cannot be listed is still offered, with interval 0, for which
            // Apply leaves the frame rate alone.
            if (vecFormats.size() == nBefore)
                vecFormats.push_back({int32_t(w), int32_t(h), 0, ePixels});
        }
        // A stepwise or continuous answer covers all sizes at once, so there is no further index
        // to ask for.
        if (size.type != V4L2_FRMSIZE_TYPE_DISCRETE)
            break;
    }
}

uint32_t V4l2Formats::Fourcc(CaptureFormat::Pixels ePixels)
{
    switch (ePixels) {
    case CaptureFormat::Pixels::Yuyv:
        return V4L2_PIX_FMT_YUYV;
    case CaptureFormat::Pixels::Nv12:
        return V4L2_PIX_FMT_NV12;
    case CaptureFormat::Pixels::Mjpeg:
        // MJPEG leaves the switch to share the final return, which also gives values outside the
        // enum a result.
        break;
    }
    return V4L2_PIX_FMT_MJPEG;
}

CameraError V4l2Formats::Apply(V4l2Io& io, int fd, const CaptureFormat& format)
{
    v4l2_format fmt {};
    fmt.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    fmt.fmt.pix.width = static_cast<uint32_t>(format.nWidth);
    fmt.fmt.pix.height = static_cast<uint32_t>(format.nHeight);
    fmt.fmt.pix.pixelformat = Fourcc(format.ePixels);
    fmt.fmt.pix.field = V4L2_FIELD_ANY;
    // Fails with EBUSY while another program streams from the camera.
    if (io.Ioctl(fd, VIDIOC_S_FMT, &fmt) < 0)
        return V4l2Error::FromErrno(io.LastError());
    // The driver may succeed and still put another pixel format into fmt. Frames would then not
    // have the layout the caller expects, so this counts as NoFormat.
    if (fmt.fmt.pix.pixelformat != Fourcc(format.ePixels))
        return CameraError::NoFormat;

    if (format.llFrameInterval > 0) {
        v4l2_streamparm parm {};
        parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        int64_t llNum = format.llFrameInterval;
        int64_t llDen = 10000000;
        // The interval is a count of 1/10000000 s, reduced to lowest terms: 400000 has the common
        // divisor 400000 and becomes 1/25, while 333333 shares no factor and stays
        // 333333/10000000.
        const int64_t llGcd = std::gcd(llNum, llDen);
        parm.parm.capture.timeperframe.numerator = static_cast<uint32_t>(llNum / llGcd);
        parm.parm.capture.timeperframe.denominator = static_cast<uint32_t>(llDen / llGcd);
        // The result is not checked, so a camera that refuses to set a rate can still be used at
        // its own.
        io.Ioctl(fd, VIDIOC_S_PARM, &parm); // the camera picks its nearest rate
    }
    return CameraError::None;
}
