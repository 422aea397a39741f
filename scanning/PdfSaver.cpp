// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/PdfSaver.h"

#include <QMetaObject>

// Hands a save to a writer on a worker thread and brings its end back to the owner's thread.
// m_pWriter marks the save as under way and is set and reset on the owner's thread, so Save() and
// Cancel() belong there too; the writer's own atomic flag carries a cancel across.
PdfSaver::PdfSaver(QObject* pParent)
    : QObject(pParent)
{
    qRegisterMetaType<SearchablePdfWriter::Result>();
    m_thread.setObjectName(QStringLiteral("PdfSaver"));
    m_pContext = new QObject;
    m_pContext->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_pContext, &QObject::deleteLater);
    m_thread.start();
}

PdfSaver::~PdfSaver()
{
    // Tesseract looks at the cancel flag after every word it reads.
    Cancel();
    m_thread.quit();
    m_thread.wait();
}

bool PdfSaver::Save(const QVector<ScanPage>& pages, const QString& strFile, const QString& strLanguages)
{
    if (m_pWriter)
        return false;
    auto pWriter = std::make_shared<SearchablePdfWriter>(strLanguages);
    m_pWriter = pWriter;
    pWriter->SetProgressHandler([this](int, int, int nPercent) { emit Progress(nPercent); });
    // The job holds its own reference to the writer and its own copies of the pages and names, so
    // the caller may change its list meanwhile.
    QMetaObject::invokeMethod(m_pContext, [this, pWriter, pages, strFile] {
        QString strError;
        const SearchablePdfWriter::Result eResult = pWriter->Write(pages, strFile, false, &strError);
        const QVector<int> pagesWithoutText =
            eResult == SearchablePdfWriter::Result::Written ? pWriter->PagesWithoutText() : QVector<int>();
        // Back on the owner's thread: the save is over.
        QMetaObject::invokeMethod(this, [this, eResult, strFile, strError, pagesWithoutText] {
            // Reset before the signal, so that a slot on Finished can start the next save at once.
            m_pWriter.reset();
            emit Finished(eResult, strFile, strError, pagesWithoutText);
        });
    });
    return true;
}

void PdfSaver::Cancel()
{
    if (m_pWriter)
        m_pWriter->Cancel();
}
