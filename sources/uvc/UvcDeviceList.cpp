// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/UvcDeviceList.h"

#include "sources/uvc/RetiredCameras.h"
#include "sources/uvc/UvcCamera.h"
#include "sources/uvc/V4l2CaptureDevice.h"
#include "sources/uvc/V4l2Io.h"

#include <cstring>

// Keeps a list of camera nodes filled by the backend's scan, and opens a node through the same
// backend when formats or a camera are asked for. Entries are addressed by index, so an index
// holds only until the next Refresh rebuilds them. CreateCamera and the job from OpenWhenFreeJob
// both end in OpenCamera, which gives each camera a callback for handing its unfinished ending to
// the shared RetiredCameras. That object is asked for the path before an open, so a device still
// being ended is reported as Closing.
UvcDeviceList::UvcDeviceList()
    : UvcDeviceList(V4l2Backend(V4l2Io::System()))
{
}

UvcDeviceList::UvcDeviceList(Backend backend)
    : m_backend(std::move(backend))
    , m_pRetired(std::make_shared<RetiredCameras>())
{
    Refresh();
}

UvcDeviceList::~UvcDeviceList() = default;

// Both functions capture io by reference, and the open jobs carry copies of them, so io has to
// outlive those copies too.
UvcDeviceList::Backend UvcDeviceList::V4l2Backend(V4l2Io& io)
{
    Backend backend;
    backend.scan = [&io] {
        std::vector<Node> vecNodes;
        for (const V4l2CaptureDevice::NodeInfo& info : V4l2CaptureDevice::EnumerateNodes(io))
            vecNodes.push_back({info.strPath, info.strCard, info.strUsbId});
        return vecNodes;
    };
    backend.open = [&io](const std::string& strPath, CameraError* pError) -> std::unique_ptr<ICaptureDevice> {
        return V4l2CaptureDevice::OpenNode(strPath, io, pError);
    };
    return backend;
}

void UvcDeviceList::Refresh()
{
    // Clearing first means that a backend without a scan function leaves an empty list, not a
    // stale one.
    m_vecEntries.clear();
    if (!m_backend.scan)
        return;
    for (Node node : m_backend.scan()) {
        // Names end at the first NUL byte and keep at most 511 bytes.
        const size_t nNul = node.strName.find('\0');
        if (nNul != std::string::npos)
            node.strName.resize(nNul);
        if (node.strName.size() > kMaxNameLength)
            node.strName.resize(kMaxNameLength);
        m_vecEntries.push_back(std::move(node));
    }
}

int UvcDeviceList::GetCount() const
{
    return static_cast<int>(m_vecEntries.size());
}

const char* UvcDeviceList::GetName(unsigned int nIndex) const
{
    if (nIndex >= m_vecEntries.size())
        return nullptr;
    return m_vecEntries[nIndex].strName.c_str();
}

std::string UvcDeviceList::GetUsbId(unsigned int nIndex) const
{
    return nIndex < m_vecEntries.size() ? m_vecEntries[nIndex].strUsbId : std::string();
}

int UvcDeviceList::Find(const char* pszName) const
{
    if (!pszName)
        return -1;
    for (size_t i = 0; i < m_vecEntries.size(); ++i) {
        if (std::strcmp(m_vecEntries[i].strName.c_str(), pszName) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<CaptureFormat> UvcDeviceList::GetFormats(unsigned int nIndex) const
{
    if (nIndex >= m_vecEntries.size() || !m_backend.open)
        return {};
    // The device lives only for this call: the unique_ptr destroys it on return, after the formats
    // have been copied out.
    const std::unique_ptr<ICaptureDevice> pDevice = m_backend.open(m_vecEntries[nIndex].strPath, nullptr);
    return pDevice ? pDevice->Formats() : std::vector<CaptureFormat>();
}

ICamera* UvcDeviceList::CreateCamera(unsigned int nIndex, unsigned int nFormatIndex, CameraError* pError) const
{
    // Stays Failed for an index out of range or a backend without an open function. The local also
    // gives OpenCamera a valid pointer when the caller passes a null pError.
    CameraError eError = CameraError::Failed;
    ICamera* pCamera = nullptr;
    if (nIndex < m_vecEntries.size() && m_backend.open) {
        const std::string& strPath = m_vecEntries[nIndex].strPath;
        if (m_pRetired->Holds(strPath))
            eError = CameraError::Closing; // OpenWhenFreeJob waits for it
        else
            pCamera = OpenCamera(m_backend, m_pRetired, strPath, nFormatIndex, &eError);
    }
    if (pError)
        *pError = eError;
    return pCamera;
}

CameraOpenJob UvcDeviceList::OpenWhenFreeJob(unsigned int nIndex, unsigned int nFormatIndex) const
{
    if (nIndex >= m_vecEntries.size() || !m_backend.open || !m_pRetired->Holds(m_vecEntries[nIndex].strPath))
        return {};
    // The job copies the backend and the path instead of capturing this, so a Refresh before it
    // runs cannot change which device it opens. The weak pointer keeps a waiting job from
    // prolonging the life of RetiredCameras until it runs.
    return [backend = m_backend, pRetired = std::weak_ptr<RetiredCameras>(m_pRetired),
            strPath = m_vecEntries[nIndex].strPath,
            nFormatIndex](const std::atomic<bool>& bCancel, CameraError* pError) -> ICamera* {
        // Once RetiredCameras has gone there is nothing to wait for, and the job goes straight to
        // opening.
        const std::shared_ptr<RetiredCameras> pHolder = pRetired.lock();
        if (pHolder && !pHolder->WaitFree(strPath, bCancel)) {
            *pError = CameraError::Closing; // given up: nobody waits for it any more
            return nullptr;
        }
        return OpenCamera(backend, pRetired, strPath, nFormatIndex, pError);
    };
}

ICamera* UvcDeviceList::OpenCamera(const Backend& backend, const std::weak_ptr<RetiredCameras>& pRetired,
                                   const std::string& strPath, unsigned int nFormatIndex, CameraError* pError)
{
    std::unique_ptr<ICaptureDevice> pDevice = backend.open(strPath, pError);
    if (!pDevice) {
        // A backend may return null without setting a reason; None is turned into Failed so that a
        // null device is not reported as success.
        if (*pError == CameraError::None)
            *pError = CameraError::Failed;
        return nullptr;
    }
    // Returns true when RetiredCameras has taken over fnEnd, and false when it no longer exists
    // and fnEnd was not passed on.
    auto fnRetire = [pRetired, strPath](std::function<void()> fnEnd) {
        const std::shared_ptr<RetiredCameras> pHolder = pRetired.lock();
        if (!pHolder)
            return false; // the list has ended
        pHolder->Retire(strPath, std::move(fnEnd));
        return true;
    };
    return UvcCamera::Create(std::move(pDevice), nFormatIndex, pError, fnRetire);
}
