// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "timelapse/CameraPictureSource.h"

#include "sources/CameraFrame.h"
#include "sources/ICamera.h"
#include "sources/IDeviceMgr.h"

#include <QImage>

CameraPictureSource::CameraPictureSource(IDeviceMgr& mgr, const QByteArray& baName)
    : m_mgr(mgr)
    , m_baName(baName)
{
}

CameraPictureSource::~CameraPictureSource()
{
    if (m_pCamera)
        m_pCamera->Release();
}

bool CameraPictureSource::Open()
{
    if (m_pCamera)
        return true;
    // After a loss the list is read again: the camera may be back.
    if (!m_bListed)
        m_mgr.Refresh();
    m_bListed = true;
    const int nIndex = m_mgr.Find(m_baName.constData());
    if (nIndex < 0) {
        m_bListed = false;
        return false;
    }
    m_pCamera = m_mgr.CreateCamera(static_cast<unsigned int>(nIndex), 0);
    if (!m_pCamera)
        m_bListed = false;
    return m_pCamera != nullptr;
}

bool CameraPictureSource::Grab(QImage* pPicture)
{
    if (m_pCamera && m_pCamera->IsLost()) {
        m_pCamera->Release();
        m_pCamera = nullptr;
        m_bListed = false;
    }
    if (!Open())
        return false;
    unsigned char* pBuffer = nullptr;
    int nSize = 0, nWidth = 0, nHeight = 0;
    if (!m_pCamera->LockFrame(&pBuffer, &nSize, &nWidth, &nHeight))
        return false;
    // The buffer is the camera's: a copy is kept before handing it back.
    *pPicture = CameraFrame::Wrap(pBuffer, nSize, nWidth, nHeight).copy();
    m_pCamera->UnlockFrame();
    return !pPicture->isNull();
}
