// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/V4l2NodeList.h"

#include "sources/uvc/V4l2Io.h"

#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/videodev2.h>

namespace {

uint32_t DeviceCaps(const v4l2_capability& caps)
{
    return (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
}

std::string CardName(const v4l2_capability& caps)
{
    // The card field is a fixed array and need not be NUL-terminated.
    const char* p = reinterpret_cast<const char*>(caps.card);
    return std::string(p, strnlen(p, sizeof caps.card));
}

// "/dev/video3" -> "/sys/class/video4linux/video3"
std::string SysfsDir(const std::string& strPath)
{
    return "/sys/class/video4linux/" + strPath.substr(strPath.find_last_of('/') + 1);
}

std::string ReadText(V4l2Io& io, const std::string& strPath)
{
    std::vector<unsigned char> vecText;
    if (!io.ReadFile(strPath, vecText))
        return std::string();
    std::string strText(vecText.begin(), vecText.end());
    while (!strText.empty() && (strText.back() == '\n' || strText.back() == '\0'))
        strText.pop_back();
    return strText;
}

} // namespace

bool V4l2NodeList::IsCaptureNode(const v4l2_capability& caps)
{
    const uint32_t nCaps = DeviceCaps(caps);
    return (nCaps & V4L2_CAP_VIDEO_CAPTURE) != 0 && (nCaps & V4L2_CAP_IO_MC) == 0;
}

bool V4l2NodeList::CanStream(const v4l2_capability& caps)
{
    return IsCaptureNode(caps) && (DeviceCaps(caps) & V4L2_CAP_STREAMING);
}

std::string V4l2NodeList::UsbIdentity(V4l2Io& io, const std::string& strPath)
{
    // .../videoN/device is the USB interface; its parent the USB device.
    const std::string strInterface = io.RealPath(SysfsDir(strPath) + "/device");
    if (strInterface.empty())
        return std::string();
    const std::string strVendor = ReadText(io, strInterface + "/../idVendor");
    const std::string strProduct = ReadText(io, strInterface + "/../idProduct");
    const std::string strSerial = ReadText(io, strInterface + "/../serial");
    if (strVendor.empty() || strProduct.empty() || strSerial.empty())
        return std::string();
    return "usb:" + strVendor + ":" + strProduct + ":" + strSerial;
}

std::vector<V4l2NodeList::NodeInfo> V4l2NodeList::Enumerate(V4l2Io& io)
{
    std::vector<NodeInfo> vecNodes;
    for (const std::string& strPath : io.ListVideoNodes()) {
        const int fd = io.Open(strPath, O_RDWR | O_NONBLOCK);
        v4l2_capability caps {};
        if (fd >= 0 && io.Ioctl(fd, VIDIOC_QUERYCAP, &caps) == 0) {
            if (IsCaptureNode(caps))
                vecNodes.push_back({strPath, CardName(caps), UsbIdentity(io, strPath)});
        } else {
            // Not readable (no permission, or it does not answer): one entry
            // for the device, named by sysfs, so that the user sees which
            // camera it is. A USB camera's second node (metadata) has an
            // index above 0 there.
            const std::string strDir = SysfsDir(strPath);
            const std::string strIndex = ReadText(io, strDir + "/index");
            if (strIndex.empty() || std::atoi(strIndex.c_str()) == 0)
                vecNodes.push_back({strPath, ReadText(io, strDir + "/name"), UsbIdentity(io, strPath)});
        }
        if (fd >= 0)
            io.Close(fd);
    }
    return vecNodes;
}
