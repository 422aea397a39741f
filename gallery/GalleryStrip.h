// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "ui_GalleryStrip.h"

#include <QHash>
#include <QIcon>
#include <QStringList>
#include <QWidget>

class QListWidgetItem;

// The strip of thumbnails beside the picture: "实况" (the live picture) on
// top, then one entry per capture, in the order given. An entry shows a
// blank frame until its thumbnail arrives. It reports clicks; what they
// show is decided by its owner. GUI thread only.
class GalleryStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 172;
    static const QSize kThumbnailSize;

    explicit GalleryStrip(QWidget* pParent = nullptr);

    // The captures listed, in this order (thumbnails already given are kept).
    void SetPaths(const QStringList& paths);
    void SetThumbnail(const QString& strPath, const QImage& image);
    // Marks the entry shown in the view: a capture, or the live picture (empty).
    void SetCurrent(const QString& strPath);
    // The split screen's cells (0: no split screen): a right click on an
    // entry then offers "第 1 格" ... to put it in a cell.
    void SetCellCount(int nCells) { m_nCells = nCells; }
    // Whether the folder's older pictures can still be asked for.
    void SetOlderOffered(bool bOffered);

    int Count() const;                // captures listed (the live entry not counted)
    QString PathAt(int nIndex) const; // capture nIndex, 0 the first after "实况"
    bool HasThumbnail(const QString& strPath) const { return m_thumbnails.contains(strPath); }
    QListWidget* List() const { return m_ui.captureList; }

signals:
    void LiveClicked();
    void CaptureClicked(const QString& strPath);
    void OlderRequested();
    // An entry (strPath, empty for "实况") was put in split screen cell nCell.
    void CellChosen(const QString& strPath, int nCell);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void OnItemClicked(QListWidgetItem* pItem);
    void OnContextMenu(const QPoint& pt);
    QListWidgetItem* NewItem(const QString& strPath);

    Ui::GalleryStrip m_ui;
    QHash<QString, QIcon> m_thumbnails;
    QIcon m_placeholder;
    int m_nCells = 0;
};
