// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/StillPicture.h"

#include "view/VideoRenderWidget.h"
#include "view/VideoViewWidget.h"

#include <utility>

// Swaps the camera picture for a still and back, moving the remarks along. Going from live to
// still, Show saves the live picture, its full size and its sheet, which ShowLive restores; a
// still's own sheet is filed by name. Sheets are taken before SetPicture and put back after it, so
// they meet their own picture.
StillPicture::StillPicture(VideoViewWidget* pDisplay)
    : m_pDisplay(pDisplay)
{
}

void StillPicture::Show(const QImage& image, const QString& strSheet, int64_t llCaptureUs)
{
    if (image.isNull())
        return;
    RemarkLayer& remarks = m_pDisplay->GetRenderWidget()->Remarks();
    QImage picture = image;
    // Two unnamed stills do not count as the same, so the second starts without remarks.
    if (m_bShown && !strSheet.isEmpty() && strSheet == m_strSheet) {
        m_pDisplay->SetPicture(picture, llCaptureUs);
        return;
    }
    if (m_bShown) {
        // Must run before m_strSheet changes, as it files the sheet under the old name.
        PutAsideStill();
    } else {
        m_imgLive = m_pDisplay->GetRenderWidget()->Picture();
        m_szLive = m_pDisplay->GetRenderWidget()->PictureSize();
        m_liveSheet = remarks.TakeSheet();
    }
    m_bShown = true;
    m_strSheet = strSheet;
    m_pDisplay->SetPicture(picture, llCaptureUs);
    // take empties the map entry; while the still shows, only the remark layer holds its sheet.
    if (!strSheet.isEmpty() && m_sheets.contains(strSheet))
        remarks.PutSheet(m_sheets.take(strSheet));
}

void StillPicture::ShowLive()
{
    if (!m_bShown)
        return;
    PutAsideStill();
    m_bShown = false;
    m_strSheet.clear();
    if (m_imgLive.isNull()) {
        // No camera picture before: an empty ground, not the still.
        m_imgLive = QImage(m_pDisplay->GetRenderWidget()->Picture().size(), QImage::Format_ARGB32);
        m_imgLive.fill(Qt::black);
        m_szLive = QSize();
    }
    // Back at the camera picture's full size, however small it was decoded.
    m_pDisplay->SetPicture(m_imgLive, -1, m_szLive);
    m_imgLive = QImage();
    m_pDisplay->GetRenderWidget()->Remarks().PutSheet(std::exchange(m_liveSheet, RemarkLayer::Sheet()));
}

void StillPicture::ForgetSheet(const QString& strSheet)
{
    m_sheets.remove(strSheet);
}

void StillPicture::PutAsideStill()
{
    RemarkLayer::Sheet sheet = m_pDisplay->GetRenderWidget()->Remarks().TakeSheet();
    if (!m_strSheet.isEmpty())
        m_sheets.insert(m_strSheet, std::move(sheet));
}
