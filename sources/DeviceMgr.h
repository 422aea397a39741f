// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/IDeviceMgr.h"
#include "sources/uvc/UvcDeviceList.h"

#include <functional>
#include <memory>

class AndroidUsbDevices;

// The one device manager: one numbered list of the USB cameras (in node
// order), then the demo camera when it is switched on, then the phone.
//
// Index arithmetic (indexes are unsigned, so -1 is out of range): with n USB
// cameras and d demo cameras (0 or 1), index i < n is USB camera i; i - n < d
// is the demo camera; i - n - d below the phone count is the phone entry;
// anything else is out of range.
class DeviceMgr : public IDeviceMgr
{
public:
    using PhoneWatcherFactory = std::function<std::unique_ptr<AndroidUsbDevices>()>;

    // The USB cameras of this machine (V4L2), plus the demo camera if bDemo,
    // plus a phone reached through the relay plug-in next to the program.
    explicit DeviceMgr(bool bDemo);
    // The given USB camera list (tests), plus the demo camera if bDemo, plus
    // the phone watcher that makePhones builds (none: no phone).
    DeviceMgr(UvcDeviceList::Backend usbBackend, bool bDemo, PhoneWatcherFactory makePhones = nullptr);
    ~DeviceMgr();

    void Refresh() override;
    int GetCount() override;
    const char* GetName(unsigned int nIndex) override;
    std::string GetIdentity(unsigned int nIndex) override;
    int Find(const char* pszName) override;
    ICamera* CreateCamera(unsigned int nIndex, int nFormatIndex) override;
    CameraError LastOpenError() override { return m_eLastOpenError; }
    std::vector<CaptureFormat> GetFormats(unsigned int nIndex) override;
    // The phone's entry: its connect runs in the job; a USB camera's while
    // a released camera still holds its device: the job waits for it.
    CameraOpenJob SlowOpenJob(unsigned int nIndex, int nFormatIndex) override;

private:
    unsigned int DemoCount() const { return m_bDemo ? 1u : 0u; }
    unsigned int PhoneCount() const;
    // Builds the phone watcher, scans the USB cameras again and waits for
    // the watcher's first pass, so that a phone present at start-up is listed.
    void StartPhoneWatcher(const PhoneWatcherFactory& makePhones);

    UvcDeviceList m_usbDevices;
    bool m_bDemo;
    CameraError m_eLastOpenError = CameraError::None;
    // Declared after the USB list: destroyed (its thread stopped) first.
    std::unique_ptr<AndroidUsbDevices> m_pPhones;
};
