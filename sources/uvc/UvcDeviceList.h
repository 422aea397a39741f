// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/CameraError.h"
#include "sources/IDeviceMgr.h"
#include "sources/uvc/CaptureFormat.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class ICamera;
class ICaptureDevice;
class RetiredCameras;
class V4l2Io;

// The machine's USB cameras in node order, each with the name its driver
// reports (cut at 511 bytes). The list itself is plain logic; the scan and
// the opening of a device come from a backend (V4L2 unless a test gives one).
//
// A camera the list opened and that is released while a control request is
// under way is ended by the list's RetiredCameras once that request has
// ended; until then its device cannot be opened again (Closing), and the
// list's destruction waits for it. What the backend uses (the V4L2 calls)
// must outlive the list.
class UvcDeviceList
{
public:
    static constexpr size_t kMaxNameLength = 511;

    struct Node
    {
        std::string strPath;
        std::string strName;       // empty when the device could not be queried
        std::string strUsbId = {}; // V4l2NodeList::NodeInfo::strUsbId
    };
    struct Backend
    {
        std::function<std::vector<Node>()> scan;
        // The device at strPath, or null with *pError saying why.
        std::function<std::unique_ptr<ICaptureDevice>(const std::string& strPath, CameraError* pError)> open;
    };

    // The V4L2 capture nodes of this machine.
    UvcDeviceList();
    explicit UvcDeviceList(Backend backend);
    // Waits for the cameras still ending (RetiredCameras).
    ~UvcDeviceList();
    UvcDeviceList(const UvcDeviceList&) = delete;
    UvcDeviceList& operator=(const UvcDeviceList&) = delete;

    // Scans the devices again.
    void Refresh();
    int GetCount() const;
    // NUL-terminated name owned by the list (valid until the next Refresh), or
    // null when the index is out of range.
    const char* GetName(unsigned int nIndex) const;
    // Index of the first entry whose name equals pszName byte for byte, or -1.
    int Find(const char* pszName) const;
    // The entry's USB identity (empty: none, or out of range).
    std::string GetUsbId(unsigned int nIndex) const;
    // A new, opened camera (owned by the caller, ended with Release), or null
    // when the index is out of range or the device cannot be opened (*pError
    // then says why: Closing while a released camera still holds it).
    ICamera* CreateCamera(unsigned int nIndex, unsigned int nFormatIndex, CameraError* pError = nullptr) const;
    // While a released camera still holds entry nIndex's device: a job that
    // waits for it to be free and then opens the camera like CreateCamera,
    // on whatever thread runs it. Null when the device is free now (or the
    // index is out of range). The job must end before the list does.
    CameraOpenJob OpenWhenFreeJob(unsigned int nIndex, unsigned int nFormatIndex) const;
    // The formats of entry nIndex (the device is opened and closed again;
    // empty when it cannot be opened or the index is out of range).
    std::vector<CaptureFormat> GetFormats(unsigned int nIndex) const;

    // The backend that talks to the V4L2 nodes in /dev through io.
    static Backend V4l2Backend(V4l2Io& io);

private:
    // Opens the camera on strPath; its release hands a control request under
    // way to pRetired while that still exists.
    static ICamera* OpenCamera(const Backend& backend, const std::weak_ptr<RetiredCameras>& pRetired,
                               const std::string& strPath, unsigned int nFormatIndex, CameraError* pError);

    Backend m_backend;
    std::vector<Node> m_vecEntries;
    // Shared only with weak references (the cameras', the open jobs'): ends
    // with the list.
    std::shared_ptr<RetiredCameras> m_pRetired;
};
