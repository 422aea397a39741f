// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/CameraError.h"
#include "sources/uvc/CaptureFormat.h"

#include <atomic>
#include <functional>
#include <string>
#include <vector>

class ICamera;

// Opens one camera, on any thread: a new, opened camera owned by the caller,
// or null with *pError saying why. Gives up soon after bCancel turns true.
using CameraOpenJob = std::function<ICamera*(const std::atomic<bool>& bCancel, CameraError* pError)>;

// One numbered list of cameras: USB cameras first, then the phone.
// There is no virtual destructor: the one manager is owned and destroyed by
// main() through its concrete type.
class IDeviceMgr
{
public:
    // Enumerate the USB cameras again, then wait for the phone watcher's first scan.
    virtual void Refresh() = 0;
    // Number of entries.
    virtual int GetCount() = 0;
    // NUL-terminated name owned by the manager, or null when out of range.
    virtual const char* GetName(unsigned int nIndex) = 0;
    // Index of the first entry whose name equals pszName byte for byte, or -1.
    virtual int Find(const char* pszName) = 0;
    // What tells entry nIndex apart from any other camera, also one of the
    // same name: "usb:VVVV:PPPP:SERIAL" for a USB camera with a serial
    // number; empty when it has none (then its name is all there is), and
    // by default.
    virtual std::string GetIdentity(unsigned int nIndex)
    {
        (void)nIndex;
        return std::string();
    }
    // A new, opened camera owned by the caller (ended with Release), or null.
    virtual ICamera* CreateCamera(unsigned int nIndex, int nFormatIndex) = 0;
    // Why the last CreateCamera returned null (None after a success).
    virtual CameraError LastOpenError() = 0;
    // The picture formats entry nIndex can be opened with, in the order of
    // CreateCamera's format index (empty when out of range or when the entry
    // has no choice, like the phone).
    virtual std::vector<CaptureFormat> GetFormats(unsigned int nIndex) = 0;
    // For an entry whose opening can wait on the device for seconds (a phone
    // that does not answer its connect, a USB camera whose device a released
    // camera still holds while it finishes a control request): a job that
    // opens it on another thread. It holds what it needs and calls nothing
    // of the manager. Null for an entry that CreateCamera opens at once (and
    // by default).
    virtual CameraOpenJob SlowOpenJob(unsigned int nIndex, int nFormatIndex)
    {
        (void)nIndex;
        (void)nFormatIndex;
        return {};
    }

protected:
    IDeviceMgr() = default;
    ~IDeviceMgr() = default;
    IDeviceMgr(const IDeviceMgr&) = delete;
    IDeviceMgr& operator=(const IDeviceMgr&) = delete;
};
