// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "gallery/Gallery.h"

#include "gallery/GalleryStrip.h"
#include "gallery/ThumbnailLoader.h"
#include "view/AppLocations.h"
#include "view/SettingValues.h"
#include "view/VideoView.h"
#include "view/split/SplitScreen.h"

#include <QDir>
#include <QMessageBox>

// Joins the strip, the loader and the view, so that a clicked capture ends up full size in the
// view or in a split screen cell. A click only notes the path that is wanted and asks the loader
// for it; OnPictureReady later compares the arriving path with m_strWanted and m_cellWanted, so an
// answer no longer waited for changes nothing. m_strShown is set only when the picture goes to the
// view, and the strip's mark follows it. SplitLayoutChanged keeps the cell vectors as long as the
// split screen has cells.
Gallery::Gallery(VideoView* pView, QSettings* pSettings, QWidget* pStripParent)
    : QObject(pView)
    , m_pView(pView)
    , m_pSettings(pSettings)
{
    m_pStrip = new GalleryStrip(pStripParent);
    m_pStrip->hide();
    m_pLoader = new ThumbnailLoader(this);
    connect(m_pLoader, &ThumbnailLoader::ThumbnailReady, m_pStrip, &GalleryStrip::SetThumbnail);
    connect(m_pLoader, &ThumbnailLoader::PictureReady, this, &Gallery::OnPictureReady);
    connect(m_pStrip, &GalleryStrip::LiveClicked, this, &Gallery::OnLiveClicked);
    connect(m_pStrip, &GalleryStrip::CaptureClicked, this, &Gallery::ShowCapture);
    connect(m_pStrip, &GalleryStrip::OlderRequested, this, &Gallery::AddOlder);
    connect(m_pView, &VideoView::SnapshotSaved, this, &Gallery::AddTaken);
    connect(m_pView, &VideoView::SplitLayoutChanged, this, &Gallery::OnSplitChanged);
    connect(m_pStrip, &GalleryStrip::CellChosen, this, &Gallery::PutInCell);
    // Another picture took the view's place (a board, the live one).
    connect(m_pView, &VideoView::StillShown, this, [this] {
        // A StillShown that arrives while OnPictureReady is inside VideoView::ShowCapture comes
        // from the gallery's own picture; without this test it would wipe the m_strShown just set.
        if (m_bShowing)
            return;
        m_strShown.clear();
        m_strWanted.clear();
        m_pStrip->SetCurrent(QString());
    });
}

Gallery::~Gallery()
{
    // The strip belongs to the window; the loader's reads end with it.
    delete m_pLoader;
}

QString Gallery::SnapshotFolder() const
{
    const QString strSavePath = SettingValues::Read(m_pSettings, "Setting", "SavePath", QString()).toString();
    return AppLocations::Running().SnapshotFolder(strSavePath);
}

void Gallery::SetShown(bool bShown)
{
    // An unchanged value returns before ShownChanged, so a listener that feeds the state back does
    // not start a loop.
    if (bShown == m_bShown)
        return;
    m_bShown = bShown;
    m_pStrip->setVisible(bShown);
    if (!bShown && !m_strShown.isEmpty())
        ShowLive();
    emit ShownChanged(bShown);
}

void Gallery::AddTaken(const QString& strPath)
{
    m_captures.AddTaken(strPath);
    m_pLoader->RequestThumbnail(strPath, GalleryStrip::kThumbnailSize);
    // The thumbnail comes back through the event loop, so the entry made here is in the strip
    // before SetThumbnail looks for it.
    Relist();
}

void Gallery::AddOlder()
{
    const int nBefore = m_captures.Count();
    m_captures.AddFolder(SnapshotFolder());
    // Takes the paths from the old count on as the new ones: with 3 listed before and 8 now, only
    // 3 to 7 are requested and nothing is read twice.
    for (int i = nBefore; i < m_captures.Count(); ++i)
        m_pLoader->RequestThumbnail(m_captures.Paths()[i], GalleryStrip::kThumbnailSize);
    m_pStrip->SetOlderOffered(false);
    Relist();
}

void Gallery::Relist()
{
    m_pStrip->SetPaths(m_captures.Paths());
    // SetPaths keeps the row that was selected, which may be one only clicked; this moves the mark
    // to what the view shows.
    m_pStrip->SetCurrent(m_strShown);
}

void Gallery::OnSplitChanged()
{
    SplitScreen* pSplit = m_pView->GetSplitScreen();
    const int nCells = pSplit->CellCount();
    m_pStrip->SetCellCount(nCells);
    // Must be worked out before the resize, as empty vectors are the only sign that the split
    // screen was off.
    const bool bStarted = m_cellPaths.isEmpty() && nCells > 0;
    m_cellPaths.resize(nCells);
    m_cellWanted.resize(nCells);
    if (nCells == 0) {
        m_nLastCell = 0;
        return;
    }
    // New cells get the newest captures not shown yet, beside the live one.
    int nNext = 0;
    // PutInCell writes m_cellPaths at once, so the search for the next capture already skips those
    // placed in this loop. With captures A, B, C and cell 0 live, going from two cells to four
    // leaves A in cell 1 and puts B and C in 2 and 3.
    for (int i = 0; i < nCells; ++i) {
        if (pSplit->IsCellLive(i) || !m_cellPaths[i].isEmpty())
            continue;
        while (nNext < m_captures.Count() && m_cellPaths.contains(m_captures.Paths()[nNext]))
            ++nNext;
        if (nNext < m_captures.Count())
            PutInCell(m_captures.Paths()[nNext], i);
    }
    // Filling the cells moved m_nLastCell; back at 0, the first click tries cell 1.
    if (bStarted)
        m_nLastCell = 0;
}

// Needs at least one cell, as the last line takes a remainder by nCells; both callers ask IsOn
// first. With four cells, cell 0 live and wanted, and cell 3 filled last, n = 1 gives 0, which is
// skipped, and n = 2 gives 1.
int Gallery::NextCell()
{
    SplitScreen* pSplit = m_pView->GetSplitScreen();
    const int nCells = pSplit->CellCount();
    // The cells after the live ones in turn; every cell when none is live.
    for (int n = 1; n <= nCells; ++n) {
        const int nCell = (m_nLastCell + n) % nCells;
        if (!pSplit->IsCellLive(nCell) || !pSplit->WantsLive())
            return nCell;
    }
    return (m_nLastCell + 1) % nCells;
}

void Gallery::PutInCell(const QString& strPath, int nCell)
{
    SplitScreen* pSplit = m_pView->GetSplitScreen();
    if (nCell < 0 || nCell >= pSplit->CellCount())
        return;
    m_nLastCell = nCell;
    m_cellPaths[nCell] = strPath;
    if (strPath.isEmpty()) {
        // Drops a picture still being read for this cell, which would otherwise cover the live one
        // when it arrives.
        m_cellWanted[nCell].clear();
        pSplit->SetCellLive(nCell);
        return;
    }
    m_cellWanted[nCell] = strPath;
    m_pLoader->RequestPicture(strPath);
}

void Gallery::ShowCapture(const QString& strPath)
{
    if (m_pView->GetSplitScreen()->IsOn()) {
        PutInCell(strPath, NextCell());
        return;
    }
    // The last click wins: after A and then B, the answer for A no longer matches and is ignored.
    m_strWanted = strPath;
    m_pStrip->SetCurrent(strPath);
    m_pLoader->RequestPicture(strPath);
}

void Gallery::OnPictureReady(const QString& strPath, const QImage& image)
{
    // No break after a match, since several cells may wait for the same path and one answer serves
    // them all.
    for (int i = 0; i < m_cellWanted.size(); ++i) {
        if (m_cellWanted[i] != strPath)
            continue;
        m_cellWanted[i].clear();
        m_pView->GetSplitScreen()->SetCellPicture(i, image);
    }
    if (strPath != m_strWanted)
        return;
    if (image.isNull()) {
        m_strWanted.clear();
        m_captures.Remove(strPath);
        Relist();
        emit CaptureUnreadable(strPath);
        // The warning comes last because it runs its own event loop: clicks and other answers can
        // arrive while it is open, and the list and paths must be settled by then.
        QMessageBox::warning(m_pStrip, tr("提示"), tr("无法读取照片 %1").arg(QDir::toNativeSeparators(strPath)),
                             QMessageBox::Ok);
        return;
    }
    m_strShown = strPath;
    m_bShowing = true;
    m_pView->ShowCapture(image);
    m_bShowing = false;
    m_pStrip->SetCurrent(strPath);
}

void Gallery::OnLiveClicked()
{
    if (m_pView->GetSplitScreen()->IsOn())
        PutInCell(QString(), NextCell());
    else
        ShowLive();
}

void Gallery::ShowLive()
{
    // Cleared first so that a capture still being read does not replace the live picture later.
    m_strWanted.clear();
    m_strShown.clear();
    m_pStrip->SetCurrent(QString());
    m_pView->ShowLive();
}
