#pragma once

#include "sources/IDeviceMgr.h"
#include "sources/uvc/UvcDeviceList.h"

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
    // The USB cameras of this machine (V4L2), plus the demo camera if bDemo.
    explicit DeviceMgr(bool bDemo);
    // The given USB camera list (tests), plus the demo camera if bDemo.
    DeviceMgr(UvcDeviceList::Backend usbBackend, bool bDemo);
    ~DeviceMgr();

    void Refresh() override;
    int GetCount() override;
    const char* GetName(unsigned int nIndex) override;
    int Find(const char* pszName) override;
    ICamera* CreateCamera(unsigned int nIndex, int nFormatIndex) override;

private:
    unsigned int DemoCount() const { return m_bDemo ? 1u : 0u; }
    // The phone entry: at most one phone. No phone watcher yet, so none is listed.
    unsigned int PhoneCount() const { return 0; }
    const char* PhoneName() const { return nullptr; }
    ICamera* CreatePhoneCamera() { return nullptr; }

    UvcDeviceList m_usbDevices;
    bool m_bDemo;
};
