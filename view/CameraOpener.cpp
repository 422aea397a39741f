// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/CameraOpener.h"

#include "sources/ICamera.h"

CameraOpener::CameraOpener(QObject* parent)
    : QObject(parent)
{
}

CameraOpener::~CameraOpener()
{
    Cancel();
}

bool CameraOpener::Start(CameraOpenJob job)
{
    if (m_bBusy || !job)
        return false;
    m_bBusy = true;
    m_bCancel = false;
    m_bDone = false;
    m_thread = std::thread([this, job = std::move(job)] {
        CameraError eError = CameraError::Failed;
        ICamera* pCamera = job(m_bCancel, &eError);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pResult = pCamera;
            m_eResult = eError;
            m_bDone = true;
        }
        // Dropped by Qt when the opener is gone; Cancel joins before that.
        QMetaObject::invokeMethod(this, &CameraOpener::Collect, Qt::QueuedConnection);
    });
    return true;
}

void CameraOpener::Cancel()
{
    if (!m_thread.joinable())
        return;
    m_bCancel = true;
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pResult)
        m_pResult->Release(); // opened after all: nobody wants it now
    m_pResult = nullptr;
    m_bDone = false;
    m_bBusy = false;
}

void CameraOpener::Collect()
{
    ICamera* pCamera = nullptr;
    CameraError eError = CameraError::None;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_bDone)
            return; // cancelled meanwhile
        pCamera = m_pResult;
        eError = m_eResult;
        m_pResult = nullptr;
        m_bDone = false;
    }
    if (m_thread.joinable())
        m_thread.join(); // it has handed its result over: ends at once
    m_bBusy = false;
    emit Opened(pCamera, eError);
}
