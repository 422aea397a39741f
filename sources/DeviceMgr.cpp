// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/DeviceMgr.h"

#include "sources/phone/AndroidUsbDevices.h"
#include "sources/uvc/DemoCaptureDevice.h"
#include "sources/uvc/UvcCamera.h"

#include <cstring>

// Joins the USB cameras, the demo camera and the phones into one numbered list and hands each
// request to the source that owns the index. Naming and opening work down the list by taking off
// the counts of the sources before. Both constructors end in StartPhoneWatcher(), which must set
// m_pPhones before anything else runs, since the other methods use it unchecked. Counts are read
// afresh on each call, so an index holds only until the list changes.
DeviceMgr::DeviceMgr(bool bDemo)
    : m_bDemo(bDemo)
{
    StartPhoneWatcher([] { return std::make_unique<AndroidUsbDevices>(); });
}

DeviceMgr::DeviceMgr(UvcDeviceList::Backend usbBackend, bool bDemo, PhoneWatcherFactory makePhones)
    : m_usbDevices(std::move(usbBackend))
    , m_bDemo(bDemo)
{
    StartPhoneWatcher(makePhones);
}

// Defined here because the header only forward-declares AndroidUsbDevices, and unique_ptr needs
// the complete type to delete it.
DeviceMgr::~DeviceMgr() = default;

void DeviceMgr::StartPhoneWatcher(const PhoneWatcherFactory& makePhones)
{
    // The USB list has scanned once already (its construction).
    m_pPhones = makePhones ? makePhones() : nullptr;
    if (!m_pPhones) // no watcher: a list that never holds a phone
        m_pPhones = std::make_unique<AndroidUsbDevices>(std::unique_ptr<IUsbRelay>());
    // Must follow the assignments above, as Refresh() calls into m_pPhones.
    Refresh();
}

void DeviceMgr::Refresh()
{
    m_usbDevices.Refresh();
    // The watcher keeps the phone list current on its own thread.
    m_pPhones->WaitFirstPass();
}

unsigned int DeviceMgr::PhoneCount() const
{
    return static_cast<unsigned int>(m_pPhones->GetCount());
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
    // With two USB cameras and the demo camera on, index 3 becomes 1 here and 0 after the demo
    // step, which is the first phone entry.
    nIndex -= nUsb;
    if (nIndex < DemoCount())
        return DemoCaptureDevice::kName;
    nIndex -= DemoCount();
    if (nIndex < PhoneCount())
        return m_pPhones->GetName(nIndex);
    // An index of -1 arrives as 4294967295 and stays far above the counts through both
    // subtractions, so it ends here.
    return nullptr;
}

std::string DeviceMgr::GetIdentity(unsigned int nIndex)
{
    return m_usbDevices.GetUsbId(nIndex); // the demo camera and phones have none
}

int DeviceMgr::Find(const char* pszName)
{
    if (!pszName)
        return -1;
    // The search follows the list order, so if two sources use the same name, a USB camera wins
    // over the demo camera and the demo camera over a phone.
    const int nUsbIndex = m_usbDevices.Find(pszName);
    if (nUsbIndex >= 0)
        return nUsbIndex;
    const int nUsb = m_usbDevices.GetCount();
    if (DemoCount() && std::strcmp(pszName, DemoCaptureDevice::kName) == 0)
        return nUsb;
    const int nPhoneIndex = m_pPhones->Find(pszName);
    if (nPhoneIndex >= 0)
        return nUsb + static_cast<int>(DemoCount()) + nPhoneIndex;
    return -1;
}

std::vector<CaptureFormat> DeviceMgr::GetFormats(unsigned int nIndex)
{
    const unsigned int nUsb = static_cast<unsigned int>(m_usbDevices.GetCount());
    if (nIndex < nUsb)
        return m_usbDevices.GetFormats(nIndex);
    // The subtraction cannot wrap, because indexes below nUsb have returned already.
    if (nIndex - nUsb < DemoCount())
        return DemoCaptureDevice().Formats();
    return {}; // the phone sends what it sends
}

CameraOpenJob DeviceMgr::SlowOpenJob(unsigned int nIndex, int nFormatIndex)
{
    const unsigned int nUsb = static_cast<unsigned int>(m_usbDevices.GetCount());
    if (nIndex < nUsb)
        return m_usbDevices.OpenWhenFreeJob(nIndex, static_cast<unsigned int>(nFormatIndex));
    if (nIndex < nUsb + DemoCount())
        return {};
    // The ports are read now, from one consistent look at the phone list.
    uint16_t nCommandPort = 0, nVideoPort = 0;
    if (!m_pPhones->GetCameraPorts(nIndex - nUsb - DemoCount(), &nCommandPort, &nVideoPort))
        return {};
    // Captures plain values and calls a static function, so the job touches neither this manager
    // nor the phone list when it runs later. The cancel flag goes in by address and has to outlive
    // the call.
    return [nCommandPort, nVideoPort, nFormatIndex](const std::atomic<bool>& bCancel, CameraError* pError) {
        ICamera* pCamera = AndroidUsbDevices::OpenCamera(nCommandPort, nVideoPort, nFormatIndex, &bCancel);
        *pError = pCamera ? CameraError::None : CameraError::NoAnswer;
        return pCamera;
    };
}

ICamera* DeviceMgr::CreateCamera(unsigned int nIndex, int nFormatIndex)
{
    const unsigned int nUsb = static_cast<unsigned int>(m_usbDevices.GetCount());
    ICamera* pCamera = nullptr;
    // Set first so that a path which records no reason, such as an index past the last entry,
    // reports Failed. Success replaces it with None at the end.
    m_eLastOpenError = CameraError::Failed;
    if (nIndex < nUsb) {
        pCamera = m_usbDevices.CreateCamera(nIndex, static_cast<unsigned int>(nFormatIndex), &m_eLastOpenError);
    } else if (nIndex - nUsb < DemoCount()) {
        pCamera = UvcCamera::Create(std::make_unique<DemoCaptureDevice>(), static_cast<unsigned int>(nFormatIndex),
                                    &m_eLastOpenError);
    } else {
        // The phone list checks the index itself against the phone it has now.
        pCamera = m_pPhones->CreateCamera(nIndex - nUsb - DemoCount(), nFormatIndex);
        // NoAnswer is kept for an index that names a listed phone; any index beyond that leaves
        // Failed in place.
        if (!pCamera && nIndex - nUsb - DemoCount() < PhoneCount())
            m_eLastOpenError = CameraError::NoAnswer;
    }
    if (pCamera)
        m_eLastOpenError = CameraError::None;
    return pCamera;
}
