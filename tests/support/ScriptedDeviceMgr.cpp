// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ScriptedDeviceMgr.h"

#include "support/ScriptedCamera.h"

// Answers device queries from a list the test edits, where an index is simply a position.
// CreateCamera logs the request, takes the open result from the entry and, if that is None, builds
// a camera through m_factory or as a plain ScriptedCamera. The manager owns these cameras until it
// is destroyed, and callers get bare pointers.
ScriptedDeviceMgr::ScriptedDeviceMgr() = default;
// Defined here because destroying the unique_ptr members needs the full ScriptedCamera type, which
// the header only declares.
ScriptedDeviceMgr::~ScriptedDeviceMgr() = default;

int ScriptedDeviceMgr::AddDevice(const QByteArray& baName, bool bOpens)
{
    m_devices.append({baName, bOpens ? CameraError::None : CameraError::Failed, {}, {}});
    return int(m_devices.size()) - 1;
}

void ScriptedDeviceMgr::SetOpens(int nIndex, bool bOpens)
{
    // Replaces a reason set earlier through SetOpenError.
    m_devices[nIndex].eOpenError = bOpens ? CameraError::None : CameraError::Failed;
}

void ScriptedDeviceMgr::SetOpenError(int nIndex, CameraError eError)
{
    m_devices[nIndex].eOpenError = eError;
}

void ScriptedDeviceMgr::SetIdentity(int nIndex, const std::string& strIdentity)
{
    m_devices[nIndex].strIdentity = strIdentity;
}

std::string ScriptedDeviceMgr::GetIdentity(unsigned int nIndex)
{
    return nIndex < unsigned(m_devices.size()) ? m_devices[int(nIndex)].strIdentity : std::string();
}

void ScriptedDeviceMgr::RemoveDevice(int nIndex)
{
    // Later entries move down: after removing 0 of three devices, the old 1 and 2 are 0 and 1.
    // Cameras already created stay in m_cameras.
    m_devices.remove(nIndex);
}

void ScriptedDeviceMgr::SetFactory(Factory factory)
{
    m_factory = std::move(factory);
}

void ScriptedDeviceMgr::Clear()
{
    m_devices.clear();
}

ScriptedCamera* ScriptedDeviceMgr::LastCamera() const
{
    return m_cameras.empty() ? nullptr : m_cameras.back().get();
}

void ScriptedDeviceMgr::Refresh()
{
    ++m_nRefreshCalls;
}

int ScriptedDeviceMgr::GetCount()
{
    return int(m_devices.size());
}

const char* ScriptedDeviceMgr::GetName(unsigned int nIndex)
{
    // The pointer belongs to the entry's name, so do not keep it across a change to the list.
    return nIndex < unsigned(m_devices.size()) ? m_devices[int(nIndex)].baName.constData() : nullptr;
}

int ScriptedDeviceMgr::Find(const char* pszName)
{
    // A null name is searched for and logged as an empty one; among equal names the first entry
    // wins.
    const QByteArray baName(pszName ? pszName : "");
    m_findCalls.append(baName);
    for (int i = 0; i < m_devices.size(); ++i) {
        if (m_devices[i].baName == baName)
            return i;
    }
    return -1;
}

std::vector<CaptureFormat> ScriptedDeviceMgr::GetFormats(unsigned int nIndex)
{
    return nIndex < unsigned(m_devices.size()) ? m_devices[int(nIndex)].vecFormats : std::vector<CaptureFormat>();
}

void ScriptedDeviceMgr::SetFormats(int nIndex, std::vector<CaptureFormat> vecFormats)
{
    if (nIndex >= 0 && nIndex < m_devices.size())
        m_devices[nIndex].vecFormats = std::move(vecFormats);
}

ICamera* ScriptedDeviceMgr::CreateCamera(unsigned int nIndex, int nFormatIndex)
{
    // Logged before the checks, so failed attempts show up too.
    m_createCalls.append({nIndex, nFormatIndex});
    if (nIndex >= unsigned(m_devices.size())) {
        m_eLastOpenError = CameraError::Failed;
        return nullptr;
    }
    // Overwritten by each call, so a successful open resets LastOpenError() to None.
    m_eLastOpenError = m_devices[int(nIndex)].eOpenError;
    if (m_eLastOpenError != CameraError::None)
        return nullptr;
    ScriptedCamera* pCamera =
        m_factory ? m_factory(nIndex) : new ScriptedCamera(QString::fromUtf8(m_devices[int(nIndex)].baName));
    // Ownership passes to the manager here, so a factory must return a new heap object each time
    // and the caller must not delete it.
    m_cameras.emplace_back(pCamera);
    return pCamera;
}
