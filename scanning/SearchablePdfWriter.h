// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "scanning/ScanPage.h"

#include <QImage>
#include <QMetaType>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

// Writes pages as one searchable PDF: each page's picture to read is read by
// Tesseract, and Tesseract's PDF renderer writes the picture to show with
// the text it read laid invisibly over it, so that the text can be searched
// and copied.
// The file appears only when it is complete: the PDF is written to a hidden
// file beside it and renamed at the end; a cancelled or failed write removes
// it. Write() blocks (seconds a page): call it on a worker thread; Cancel()
// may be called from any thread, also before Write() starts. One writer
// writes one document.
class SearchablePdfWriter
{
public:
    enum class Result { Written, Cancelled, Failed };
    // Called on the writing thread: the page being read (0-based), the number
    // of pages, and how far the whole document is (0 to 100).
    using ProgressHandler = std::function<void(int nPage, int nPageCount, int nPercent)>;

    explicit SearchablePdfWriter(const QString& strLanguages);

    void SetProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }
    // Quality of the JPEG pictures in the PDF (Tesseract's default is 85).
    void SetJpegQuality(int nQuality) { m_nJpegQuality = nQuality; }

    // Writes the pages in order to strFile. With bReplace false an existing
    // file is kept and the write fails. pstrError says why on failure.
    Result Write(const QVector<ScanPage>& pages, const QString& strFile, bool bReplace, QString* pstrError);

    // The pages (1-based) of the last Write() on which no text could be read:
    // they are in the file as pictures, but nothing on them can be searched.
    QVector<int> PagesWithoutText() const { return m_pagesWithoutText; }

    // Stops a running Write() at the next word it reads; it then returns Cancelled.
    void Cancel() { m_bCancel = true; }

    // Pages of fewer dots per inch are enlarged before they are read:
    // Tesseract reads small print far better when its letters are larger.
    static constexpr int kMinResolution = 150;

    // Resolution the page is given in the PDF (whole dots per inch): its
    // longer side is the longer side of A4 (297 mm), at least kMinResolution.
    static int PageResolution(const QSize& size);
    // The page scaled so that its longer side is exactly A4's at that
    // resolution (a straightened A4 sheet is an A4 page in the PDF).
    static QImage PrintReady(const QImage& page, int* pnResolution);

private:
    void ReportProgress(int nPagePercent);

    QString m_strLanguages;
    ProgressHandler m_progress;
    int m_nJpegQuality = 85;
    std::atomic<bool> m_bCancel {false};
    int m_nPage = 0;
    int m_nPageCount = 0;
    int m_nLastPercent = -1;
    QVector<int> m_pagesWithoutText;

    friend struct SearchablePdfMonitor;
};

Q_DECLARE_METATYPE(SearchablePdfWriter::Result)
