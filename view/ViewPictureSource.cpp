// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/ViewPictureSource.h"

#include "sources/ICamera.h"
#include "view/VideoView.h"
#include "view/pipeline/PicturePipeline.h"

#include <QImage>

ViewPictureSource::ViewPictureSource(VideoView* pView)
    : m_pView(pView)
{
}

bool ViewPictureSource::Grab(QImage* pPicture)
{
    const bool bStill = m_pView->IsStillShown();
    ICamera* pCamera = m_pView->GetCamera();
    if (!bStill && (!pCamera || pCamera->IsLost() || !m_pView->GetMessage().isEmpty()))
        return false;
    const QImage picture = m_pView->Pipeline()->Take(QSize());
    if (picture.isNull())
        return false;
    if (m_szRun.isEmpty())
        m_szRun = picture.size();
    // A copy: the run keeps it while the pipeline goes on.
    *pPicture = m_scaler.Fit(picture, m_szRun).copy();
    return true;
}
