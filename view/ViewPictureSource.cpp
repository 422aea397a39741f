// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/ViewPictureSource.h"

#include "sources/ICamera.h"
#include "view/IVideoRender.h"
#include "view/VideoView.h"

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
    const QImage* pOutput = m_pView->GetRender()->GetOutputPixmap();
    if (!pOutput || pOutput->isNull())
        return false;
    *pPicture = pOutput->copy();
    return true;
}
