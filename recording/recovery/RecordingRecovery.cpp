// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/recovery/RecordingRecovery.h"

#include "recording/RecordingLog.h"
#include "recording/recovery/RecordingJournal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// Searches a folder for journals on a worker thread and repairs the recordings whose writer is
// gone. Start launches the thread, Run does the work without touching the object except for the
// cancel flag, and the result is queued back so that Finished is emitted on the object's thread.
// The destructor sets the same flag that Run and the repair poll.
RecordingRecovery::RecordingRecovery(QObject* pParent)
    : QObject(pParent)
{
    qRegisterMetaType<RecordingRecovery::Recovered>();
    qRegisterMetaType<QVector<RecordingRecovery::Recovered>>();
}

RecordingRecovery::~RecordingRecovery()
{
    // The flag goes first, or the join would last until the whole folder is done. The join itself
    // is needed because destroying a joinable std::thread ends the program.
    m_bCancel = true;
    Wait();
}

void RecordingRecovery::Start(const QString& strFolder)
{
    // The thread stays joinable after its function has returned, so a second Start does nothing
    // until Wait has joined the first.
    if (m_worker.joinable())
        return;
    m_worker = std::thread([this, strFolder] {
        const QVector<Recovered> vecRecovered = Run(strFolder, m_bCancel);
        if (m_bCancel)
            return;
        // Dropped by Qt when this object is gone by then.
        QMetaObject::invokeMethod(
            this, [this, vecRecovered] { emit Finished(vecRecovered); }, Qt::QueuedConnection);
    });
}

void RecordingRecovery::Wait()
{
    if (m_worker.joinable())
        m_worker.join();
}

QVector<RecordingRecovery::Recovered> RecordingRecovery::Run(const QString& strFolder, const std::atomic<bool>& bCancel)
{
    QVector<Recovered> vecRecovered;
    const QStringList journals = QDir(strFolder).entryList(
        {QStringLiteral("*") + QLatin1String(RecordingJournal::kSuffix)}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& strName : journals) {
        if (bCancel)
            break;
        const QString strJournal = QDir(strFolder).filePath(strName);
        const std::optional<RecordingJournal::Entry> entry = RecordingJournal::Read(strJournal);
        if (!entry) {
            qCWarning(lcRecording) << "not a recording journal, left alone:" << strJournal;
            continue;
        }
        // This comes before any repair, which would replace the file under a process still writing
        // to it.
        if (entry->owner.IsRunning()) {
            qCInfo(lcRecording) << "recording in progress by process" << entry->owner.llPid << ":"
                                << entry->strRecording;
            continue;
        }
        if (!QFileInfo(entry->strRecording).isFile()) {
            // The recording itself was removed (or moved) meanwhile.
            qCInfo(lcRecording) << "journal without its recording removed:" << strJournal;
            QFile::remove(strJournal);
            continue;
        }
        const RecordingRepair::Result result =
            RecordingRepair::Repair(QFile::encodeName(entry->strRecording).toStdString(), bCancel);
        // Leaving before the removal below keeps the journal, so a later run finds this recording
        // again.
        if (result.eOutcome == RecordingRepair::Outcome::Cancelled)
            break;
        // A copy that could not be written may be made at a later start; a
        // file that is not a recording never will be.
        if (result.eOutcome != RecordingRepair::Outcome::WriteFailed)
            QFile::remove(strJournal);
        vecRecovered.push_back({entry->strRecording, result});
    }
    return vecRecovered;
}
