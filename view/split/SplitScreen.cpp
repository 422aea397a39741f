// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/split/SplitScreen.h"

#include "view/StillPicture.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoViewWidget.h"

// Puts the composed canvas on the display as a still named kSheet. While the split is on, the
// display's live frames are diverted to OnLive, which draws them into the live cells and shows the
// canvas again. Changes to a single cell always reach the composer but are shown only while that
// still is up.
const QString SplitScreen::kSheet = QStringLiteral("split screen");

SplitScreen::SplitScreen(VideoViewWidget* pDisplay, StillPicture* pStill, QObject* parent)
    : QObject(parent)
    , m_pDisplay(pDisplay)
    , m_pStill(pStill)
{
}

SplitScreen::~SplitScreen()
{
    m_pDisplay->SetDivert(nullptr);
}

void SplitScreen::SetLayout(SplitLayout::Kind eKind)
{
    if (eKind == Kind())
        return;
    // Read before the composer gets the new layout, so that only the first step out of Off sets up
    // the live cell and the diversion.
    const bool bStarting = !IsOn();
    // The live picture as it is now, before the split screen takes its place.
    const QImage live = bStarting && !m_pStill->IsShown() ? m_pDisplay->GetRenderWidget()->Picture() : QImage();
    m_composer.SetLayout(SplitLayout(eKind));
    if (eKind == SplitLayout::Kind::Off) {
        m_pDisplay->SetDivert(nullptr);
        emit LayoutChanged(eKind);
        return;
    }
    if (bStarting) {
        SetCellLive(0);
        // With a still on show the picture is null, and the cell stays on the ground until the
        // first diverted frame.
        m_composer.PutLive(live);
        m_pDisplay->SetDivert([this](const QImage& frame, int64_t llCaptureUs) { OnLive(frame, llCaptureUs); });
    }
    Show();
    emit LayoutChanged(eKind);
}

void SplitScreen::SetCellLive(int nIndex)
{
    m_composer.SetLive(nIndex);
    if (IsOn() && m_pStill->SheetName() == kSheet)
        Show();
}

void SplitScreen::SetCellPicture(int nIndex, const QImage& picture)
{
    m_composer.SetPicture(nIndex, picture);
    if (IsOn() && m_pStill->SheetName() == kSheet)
        Show();
}

void SplitScreen::OnLive(const QImage& frame, int64_t llCaptureUs)
{
    m_composer.PutLive(frame);
    Show(llCaptureUs);
}

void SplitScreen::Show(int64_t llCaptureUs)
{
    m_pStill->Show(m_composer.Canvas(), kSheet, llCaptureUs);
}
