// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/V4l2CaptureDevice.h"

#include "sources/uvc/V4l2Controls.h"
#include "sources/uvc/V4l2Error.h"
#include "sources/uvc/V4l2Formats.h"
#include "sources/uvc/V4l2Io.h"

#include <fcntl.h>
#include <linux/videodev2.h>

// Ties one open V4L2 node to its stream, its vendor unit and its standard controls, mostly by
// forwarding calls. OpenNode checks the node before constructing the device, which then owns the
// descriptor until destruction. Control requests take m_fdMutex, because the stream shares that
// mutex and may replace m_fd while it runs.
std::vector<V4l2CaptureDevice::NodeInfo> V4l2CaptureDevice::EnumerateNodes(V4l2Io& io)
{
    return V4l2NodeList::Enumerate(io);
}

std::unique_ptr<V4l2CaptureDevice> V4l2CaptureDevice::OpenNode(const std::string& strPath, V4l2Io& io,
                                                               CameraError* pError)
{
    CameraError eError = CameraError::Failed;
    std::unique_ptr<V4l2CaptureDevice> pDevice;
    const int fd = io.Open(strPath, O_RDWR | O_NONBLOCK);
    if (fd < 0) {
        eError = V4l2Error::FromErrno(io.LastError());
    } else {
        // A node that answers the query but cannot stream leaves eError at Failed.
        v4l2_capability caps {};
        if (io.Ioctl(fd, VIDIOC_QUERYCAP, &caps) < 0)
            eError = V4l2Error::FromErrno(io.LastError());
        else if (V4l2NodeList::CanStream(caps))
            pDevice.reset(new V4l2CaptureDevice(io, fd, strPath));
        // Without a device nobody owns fd, so it is closed here. The errno has been translated by
        // then, so the close cannot overwrite it.
        if (!pDevice)
            io.Close(fd);
        else
            eError = CameraError::None;
    }
    if (pError)
        *pError = eError;
    return pDevice;
}

// The stream gets references to m_fd, m_fdMutex and m_strPath, and the extension unit one to
// m_strPath. These members must stay declared before both users, as members are built in
// declaration order and destroyed in reverse.
V4l2CaptureDevice::V4l2CaptureDevice(V4l2Io& io, int fd, std::string strPath)
    : m_io(io)
    , m_strPath(std::move(strPath))
    , m_fd(fd)
    , m_stream(io, m_fd, m_fdMutex, m_strPath)
    , m_extensionUnit(io, m_strPath)
{
}

V4l2CaptureDevice::~V4l2CaptureDevice()
{
    // The stream works on m_fd, so it is stopped before the descriptor is closed.
    Stop();
    if (m_fd >= 0)
        m_io.Close(m_fd);
}

std::vector<CaptureFormat> V4l2CaptureDevice::Formats()
{
    return V4l2Formats::List(m_io, m_fd);
}

uint32_t V4l2CaptureDevice::Fourcc(CaptureFormat::Pixels ePixels)
{
    return V4l2Formats::Fourcc(ePixels);
}

CameraError V4l2CaptureDevice::Start(const CaptureFormat& format, CaptureSinks sinks)
{
    return m_stream.Start(format, std::move(sinks));
}

void V4l2CaptureDevice::Stop()
{
    m_stream.Stop();
}

bool V4l2CaptureDevice::WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength)
{
    // Besides keeping m_fd in place during the request, the lock guards the unit's cached id and
    // its set of logged failures.
    std::lock_guard<std::mutex> lock(m_fdMutex);
    return m_extensionUnit.Write(m_fd, nSelector, pData, nLength);
}

bool V4l2CaptureDevice::HasExtensionUnit()
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    return m_fd >= 0 && m_extensionUnit.Id() >= 0;
}

std::vector<StandardControl> V4l2CaptureDevice::Controls()
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    if (m_fd < 0)
        return {};
    return V4l2Controls::List(m_io, m_fd);
}

bool V4l2CaptureDevice::ReadControl(uint32_t nId, int32_t* pnValue)
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    return V4l2Controls::Read(m_io, m_fd, nId, pnValue);
}

bool V4l2CaptureDevice::WriteControl(uint32_t nId, int32_t nValue)
{
    std::lock_guard<std::mutex> lock(m_fdMutex);
    return V4l2Controls::Write(m_io, m_fd, nId, nValue);
}
