#include "sources/DeviceMgr.h"

#include "sources/uvc/DemoCaptureDevice.h"
#include "sources/uvc/UvcCamera.h"

#include <cstring>

DeviceMgr::DeviceMgr(bool bDemo)
    : m_bDemo(bDemo)
{
}

DeviceMgr::DeviceMgr(UvcDeviceList::Backend usbBackend, bool bDemo)
    : m_usbDevices(std::move(usbBackend))
    , m_bDemo(bDemo)
{
}

DeviceMgr::~DeviceMgr() = default;

void DeviceMgr::Refresh()
{
    m_usbDevices.Refresh();
}

int DeviceMgr::GetCount()
{
    return m_usbDevices.GetCount() + static_cast<int>(DemoCount() + PhoneCount());
}

const char* DeviceMgr::GetName(unsigned int nIndex)
{
    const unsigned int nUsb = static_cast<unsigned int>(m_usbDevices.GetCount());
    if (nIndex < nUsb)
        return m_usbDevices.GetName(nIndex);
    nIndex -= nUsb;
    if (nIndex < DemoCount())
        return DemoCaptureDevice::kName;
    nIndex -= DemoCount();
    if (nIndex < PhoneCount())
        return PhoneName();
    return nullptr;
}

int DeviceMgr::Find(const char* pszName)
{
    if (!pszName)
        return -1;
    const int nUsbIndex = m_usbDevices.Find(pszName);
    if (nUsbIndex >= 0)
        return nUsbIndex;
    const int nUsb = m_usbDevices.GetCount();
    if (DemoCount() && std::strcmp(pszName, DemoCaptureDevice::kName) == 0)
        return nUsb;
    if (PhoneCount() && PhoneName() && std::strcmp(pszName, PhoneName()) == 0)
        return nUsb + static_cast<int>(DemoCount());
    return -1;
}

ICamera* DeviceMgr::CreateCamera(unsigned int nIndex, int nFormatIndex)
{
    const unsigned int nUsb = static_cast<unsigned int>(m_usbDevices.GetCount());
    if (nIndex < nUsb)
        return m_usbDevices.CreateCamera(nIndex, static_cast<unsigned int>(nFormatIndex));
    nIndex -= nUsb;
    if (nIndex < DemoCount())
        return UvcCamera::Create(std::make_unique<DemoCaptureDevice>(), static_cast<unsigned int>(nFormatIndex));
    nIndex -= DemoCount();
    if (nIndex < PhoneCount())
        return CreatePhoneCamera();
    return nullptr;
}
