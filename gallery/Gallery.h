// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "gallery/CaptureList.h"

#include <QObject>
#include <QString>
#include <QVector>

class GalleryStrip;
class QSettings;
class QWidget;
class ThumbnailLoader;
class VideoView;

// The capture gallery: lists the snapshots of this run (and, when asked,
// the snapshot folder's older pictures) in its strip, has their thumbnails
// read off the GUI thread, and shows a clicked one full size in the view,
// held still, with remarks of its own; "实况" or Esc shows the live picture
// again. With the split screen on, a click puts the entry into the next cell
// instead (the cells after the live ones in turn; a right click chooses the
// cell), and the split screen starts with the newest captures beside the
// live picture. GUI thread only.
class Gallery : public QObject
{
    Q_OBJECT
public:
    // pView shows the pictures and reports the snapshots taken; pSettings
    // names the snapshot folder; the strip is made a child of pStripParent.
    Gallery(VideoView* pView, QSettings* pSettings, QWidget* pStripParent);
    ~Gallery() override;

    GalleryStrip* Strip() const { return m_pStrip; }
    const CaptureList& Captures() const { return m_captures; }
    ThumbnailLoader* Loader() const { return m_pLoader; }
    bool IsShown() const { return m_bShown; }
    // The capture shown in the view (empty: none, or not yet read).
    const QString& ShownCapture() const { return m_strShown; }

public slots:
    // Shows or hides the strip; hiding it brings the live picture back in
    // place of a capture (a split screen stays).
    void SetShown(bool bShown);
    // Lists a snapshot just written.
    void AddTaken(const QString& strPath);
    // Lists the snapshot folder's pictures not listed yet.
    void AddOlder();
    // Reads strPath and shows it in the view.
    void ShowCapture(const QString& strPath);
    // The camera picture alone again (a split screen ends).
    void ShowLive();
    // Puts a capture (empty: the live picture) into split screen cell nCell.
    void PutInCell(const QString& strPath, int nCell);

signals:
    void ShownChanged(bool bShown);
    // A capture could not be read (the file went or is damaged).
    void CaptureUnreadable(const QString& strPath);

private:
    void Relist();
    void OnPictureReady(const QString& strPath, const QImage& image);
    QString SnapshotFolder() const;
    void OnSplitChanged();
    // "实况" clicked: the live picture, or into the next cell of a split screen.
    void OnLiveClicked();
    // The cell the next click fills.
    int NextCell();

    VideoView* m_pView;
    QSettings* m_pSettings;
    GalleryStrip* m_pStrip;
    ThumbnailLoader* m_pLoader;
    CaptureList m_captures;
    QString m_strWanted; // asked for, being read
    QString m_strShown;
    bool m_bShown = false;
    bool m_bShowing = false; // the view shows a capture for the gallery now
    // What each split screen cell was given ("" live or nothing) and which
    // picture it waits for.
    QVector<QString> m_cellPaths;
    QVector<QString> m_cellWanted;
    int m_nLastCell = 0;
};
