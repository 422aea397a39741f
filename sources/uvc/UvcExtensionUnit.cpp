// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/UvcExtensionUnit.h"

#include "sources/CameraLog.h"
#include "sources/uvc/UvcDescriptorParser.h"
#include "sources/uvc/V4l2Io.h"

#include <cstdlib>
#include <cstring>
#include <linux/usb/video.h>
#include <linux/uvcvideo.h>
#include <vector>

// Finds a camera's vendor unit through sysfs on first use and sends it control writes. Write asks
// Id for the unit, which walks from the node's name to its USB interface and descriptors and
// caches the outcome, then issues the request on the caller's descriptor. The path is kept by
// reference, so the string passed in must outlive this object.
UvcExtensionUnit::UvcExtensionUnit(V4l2Io& io, const std::string& strPath)
    : m_io(io)
    , m_strPath(strPath)
{
}

int UvcExtensionUnit::Id()
{
    if (m_nUnitId != -2)
        return m_nUnitId;
    // Stored before the lookup so that each failure below is remembered as "no unit" and the files
    // are not read again.
    m_nUnitId = -1;
    // /sys/class/video4linux/videoN/device is the VideoControl interface the
    // uvcvideo driver is bound to; its parent USB device has the descriptors.
    std::string strNode = m_io.RealPath(m_strPath);
    if (strNode.empty())
        strNode = m_strPath;
    // RealPath resolves links first, so that the last path component is the kernel's name:
    // /dev/video0 gives video0. Without a slash, npos + 1 is 0 and the whole string is used.
    const std::string strName = strNode.substr(strNode.find_last_of('/') + 1);
    const std::string strInterface = m_io.RealPath("/sys/class/video4linux/" + strName + "/device");
    if (strInterface.empty())
        return m_nUnitId;

    int nInterfaceNumber = -1;
    std::vector<unsigned char> vecText;
    if (m_io.ReadFile(strInterface + "/bInterfaceNumber", vecText) && !vecText.empty()) {
        const std::string strText(vecText.begin(), vecText.end());
        char* pEnd = nullptr;
        // The text is hexadecimal: "0a" gives 10. If no digits are read, or the value is outside 0
        // to 255, the number stays -1 and the parser accepts any VideoControl interface.
        const long n = std::strtol(strText.c_str(), &pEnd, 16);
        if (pEnd != strText.c_str() && n >= 0 && n < 256)
            nInterfaceNumber = static_cast<int>(n);
    }
    std::vector<unsigned char> vecDescriptors;
    if (m_io.ReadFile(strInterface + "/../descriptors", vecDescriptors))
        m_nUnitId =
            UvcDescriptorParser::FindExtensionUnit(vecDescriptors.data(), vecDescriptors.size(), nInterfaceNumber);
    return m_nUnitId;
}

void UvcExtensionUnit::LogWriteFailure(int nError, int nUnit, uint8_t nSelector)
{
    if (!m_loggedFailures.insert({nError, nUnit, nSelector}).second)
        return;
    if (nUnit < 0)
        qCInfo(lcCamera) << m_strPath.c_str() << "has no vendor extension unit: camera commands are not sent";
    else
        qCWarning(lcCamera) << "control write to" << m_strPath.c_str() << "unit" << nUnit << "selector" << nSelector
                            << "failed:" << std::strerror(nError);
}

bool UvcExtensionUnit::Write(int fd, uint8_t nSelector, const uint8_t* pData, uint16_t nLength)
{
    if (fd < 0 || !pData || nLength == 0)
        return false;
    const int nUnit = Id();
    if (nUnit < 0) {
        LogWriteFailure(0, nUnit, nSelector);
        return false;
    }
    // The query's data pointer is not const, so the caller's bytes are copied into a writable
    // buffer that lives until the ioctl returns.
    std::vector<uint8_t> vecPayload(pData, pData + nLength);
    uvc_xu_control_query query {};
    query.unit = static_cast<uint8_t>(nUnit);
    query.selector = nSelector;
    query.query = UVC_SET_CUR;
    query.size = nLength;
    query.data = vecPayload.data();
    if (m_io.Ioctl(fd, UVCIOC_CTRL_QUERY, &query) == 0)
        return true;
    LogWriteFailure(m_io.LastError(), nUnit, nSelector);
    return false;
}
