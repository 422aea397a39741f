// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/PicturePump.h"

#include "sources/CameraFrame.h"
#include "sources/ICamera.h"
#include "view/VideoViewWidget.h"
#include "view/pipeline/PicturePipeline.h"

#include <QImage>
#include <QTimer>

PicturePump::PicturePump(VideoViewWidget* pDisplay, PicturePipeline* pPipeline, QObject* parent)
    : QObject(parent)
    , m_pDisplay(pDisplay)
    , m_pTimer(new QTimer(this))
    , m_pPipeline(pPipeline)
{
    connect(m_pTimer, &QTimer::timeout, this, &PicturePump::PictureWanted);
}

void PicturePump::Pump(ICamera* pCamera)
{
    // Each camera picture is shown once: nothing to copy or paint while none
    // came (a still scene, a stalled camera). Asked before locking, so that a
    // picture finished during the lock is shown next time rather than missed.
    const uint64_t nGeneration = pCamera->FrameGeneration();
    if (nGeneration != 0 && nGeneration == m_nShownGeneration)
        return;
    pCamera->SetViewSize(m_szNeeded.width(), m_szNeeded.height());
    unsigned char* pBuffer = nullptr;
    int nSize = 0, nWidth = 0, nHeight = 0;
    if (!pCamera->LockFrame(&pBuffer, &nSize, &nWidth, &nHeight))
        return;
    m_nShownGeneration = nGeneration;
    // A picture smaller than the camera's own keeps its sample for the full one.
    const uint8_t* pSample = nullptr;
    size_t nLength = 0;
    int nFullWidth = 0, nFullHeight = 0;
    if (!pCamera->GetLockedSample(&pSample, &nLength, &nFullWidth, &nFullHeight)) {
        pSample = nullptr;
        nFullWidth = nWidth;
        nFullHeight = nHeight;
    }
    m_pPipeline->SampleArrived(pSample, nLength, QSize(nFullWidth, nFullHeight));
    // The camera's buffer, wrapped without a copy; the display has copied
    // what it needs when SetImage returns.
    QImage image = CameraFrame::Wrap(pBuffer, nSize, nWidth, nHeight);
    if (!image.isNull()) {
        m_nFrameWidth = nFullWidth;
        m_nFrameHeight = nFullHeight;
        m_szShown = image.size();
        m_llShownTime = pCamera->GetFrameTime();
        m_pDisplay->SetImage(image, m_llShownTime, QSize(nFullWidth, nFullHeight));
        ++m_nShownPictures;
    }
    pCamera->UnlockFrame();
}

bool PicturePump::ShowFullPicture()
{
    if (m_szShown.isEmpty())
        return false;
    if (m_szShown == QSize(m_nFrameWidth, m_nFrameHeight))
        return true;
    QImage full = m_pPipeline->DecodeFull();
    if (full.isNull())
        return false;
    m_szShown = full.size();
    m_pDisplay->SetImage(full, m_llShownTime, full.size());
    return true;
}
