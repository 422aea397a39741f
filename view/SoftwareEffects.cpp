// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/SoftwareEffects.h"

#include "view/IVideoRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoViewWidget.h"

// Keeps the state of each effect, changes it first and then passes the new value on. Rotation,
// mirror and mosaic go straight to the display, while Freeze only emits a signal and leaves
// holding the picture to its receivers.
SoftwareEffects::SoftwareEffects(VideoViewWidget* pDisplay, QObject* parent)
    : QObject(parent)
    , m_pDisplay(pDisplay)
{
}

void SoftwareEffects::Rotate()
{
    // 270 plus 90 wraps to 0.
    m_nRotateAngle = (m_nRotateAngle + 90) % 360;
    m_pDisplay->SetRotation(m_nRotateAngle);
    emit RotationChanged(m_nRotateAngle);
}

void SoftwareEffects::Mirror()
{
    m_bMirror = !m_bMirror;
    m_pDisplay->GetRenderWidget()->SetMirrorFlag(m_bMirror);
    m_pDisplay->GetRenderWidget()->GetRender()->SetMirror(m_bMirror);
}

void SoftwareEffects::Mosaic()
{
    m_bMosaic = !m_bMosaic;
    m_pDisplay->GetRenderWidget()->GetRender()->SetMosaic(m_bMosaic);
}

void SoftwareEffects::Freeze()
{
    m_bFrozen = !m_bFrozen;
    emit FrozenChanged(m_bFrozen);
}
