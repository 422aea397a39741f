// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "panels/PageOutlineOverlay.h"
#include "scanning/PageLook.h"
#include "scanning/PageQuad.h"
#include "scanning/ScanPages.h"
#include "scanning/SearchablePdfWriter.h"

#include "ui_ScanPanel.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

class PageScanner;
class PdfSaver;
class QSettings;
class QTimer;
class VideoView;

// Scan mode: pages laid under the camera one after another become one
// searchable PDF. While it is on, the page's outline is drawn over the live
// picture; "添加页面" (or the photo button, or Space) adds the straightened
// page to the list, where pages are moved, turned and removed; "保存 PDF"
// reads the pages on a worker thread, with progress and cancel, into a new
// file in the snapshot folder. The text languages and the page look are
// settings (group "Scan").
class ScanPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 230;
    // How often the live picture is searched for the page.
    static constexpr int kTrackIntervalMs = 250;

    // pSettings holds the snapshot folder and keeps the panel's choices; it
    // may be null (the defaults, nothing kept).
    ScanPanel(VideoView* pView, QSettings* pSettings, QWidget* pParent = nullptr);
    ~ScanPanel() override;

    // Scan mode on: the outline follows the live picture. Off: no outline.
    void SetActive(bool bOn);
    bool IsActive() const { return m_bActive; }

    const ScanPages& Pages() const { return m_pages; }
    bool IsSaving() const;
    // The text languages and look chosen (and stored in the settings).
    QString Languages() const;
    PageLook Look() const;
    QString StatusText() const;
    PageOutlineOverlay* Overlay() const { return m_pOverlay.data(); }

public slots:
    // Adds the live picture's page (straightened on the worker thread).
    void AddPage();
    void SavePdf();
    void CancelSave();

signals:
    void CloseRequested();
    void PageAdded(int nPageCount);
    // A save ended: the file written, or empty with the reason in the status.
    void SaveFinished(const QString& strFile);

private:
    // The picture as every output shows it (turned, mirrored), fitted into
    // szBox (empty: the camera's full size, for a page).
    QImage LivePicture(const QSize& szBox) const;
    void OnTrack();
    void OnOutlineFound(const PageQuad& quad, const QSize& pictureSize);
    void OnPageCaptured(const ScanPage& page);
    void OnSaveFinished(SearchablePdfWriter::Result eResult, const QString& strFile, const QString& strError);
    void OnLanguageChosen(int nIndex);
    void OnLookChosen(int nIndex);
    // Keeps a choice in the settings' group "Scan" (when there is a store).
    void Store(const char* pszKey, const QVariant& vValue);
    void MoveSelected(int nBy);
    void TurnSelected();
    void RemoveSelected();
    void ClearPages();
    void FillLanguages();
    // The list shows the pages; nSelect is the row to select.
    void RefreshList(int nSelect);
    void UpdateButtons();
    void ShowStatus(const QString& strText, bool bError = false);

    Ui::ScanPanel m_ui;
    VideoView* m_pView;
    QSettings* m_pSettings;
    // A child of the picture widget, which may go first when the window closes.
    QPointer<PageOutlineOverlay> m_pOverlay;
    PageScanner* m_pScanner = nullptr;
    PdfSaver* m_pSaver = nullptr;
    QTimer* m_pTrackTimer = nullptr;
    ScanPages m_pages;
    bool m_bActive = false;
    int m_nCapturesPending = 0;
};
