// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/PicturePump.h"

#include "sources/CameraFrame.h"
#include "sources/ICamera.h"
#include "view/VideoViewWidget.h"

#include <QImage>
#include <QTimer>

PicturePump::PicturePump(VideoViewWidget* pDisplay, QObject* parent)
    : QObject(parent)
    , m_pDisplay(pDisplay)
    , m_pTimer(new QTimer(this))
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
    unsigned char* pBuffer = nullptr;
    int nSize = 0;
    if (!pCamera->LockFrame(&pBuffer, &nSize, &m_nFrameWidth, &m_nFrameHeight))
        return;
    m_nShownGeneration = nGeneration;
    // The camera's buffer, wrapped without a copy; the display has copied
    // what it needs when SetImage returns.
    QImage image = CameraFrame::Wrap(pBuffer, nSize, m_nFrameWidth, m_nFrameHeight);
    if (!image.isNull()) {
        m_pDisplay->SetImage(image, pCamera->GetFrameTime());
        ++m_nShownPictures;
    }
    pCamera->UnlockFrame();
}
