// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "scanning/SearchablePdfWriter.h"

#include <QObject>
#include <QString>
#include <QThread>
#include <QVector>

#include <memory>

// Writes a searchable PDF on a worker thread of its own, reporting progress;
// the window stays live while pages are read. One save at a time. The
// destructor cancels a save under way and joins the thread.
class PdfSaver : public QObject
{
    Q_OBJECT
public:
    explicit PdfSaver(QObject* pParent = nullptr);
    ~PdfSaver() override;

    bool IsBusy() const { return m_pWriter != nullptr; }
    // Starts writing the pages to strFile (never over an existing file).
    // False when a save is already under way.
    bool Save(const QVector<ScanPage>& pages, const QString& strFile, const QString& strLanguages);
    // Stops the save under way; it finishes with Cancelled and leaves no file.
    void Cancel();

signals:
    // How far the save is, 0 to 100.
    void Progress(int nPercent);
    // The save ended; strError says why when it did not write the file.
    // pagesWithoutText: the pages written (1-based) on which no text could be read.
    void Finished(SearchablePdfWriter::Result eResult, const QString& strFile, const QString& strError,
                  const QVector<int>& pagesWithoutText);

private:
    QThread m_thread;
    QObject* m_pContext = nullptr;                  // lives on m_thread
    std::shared_ptr<SearchablePdfWriter> m_pWriter; // the save under way
};
