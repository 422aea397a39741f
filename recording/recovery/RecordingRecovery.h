// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/recovery/RecordingRepair.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <thread>

// Looks for recordings left unfinished in a folder (a journal beside them
// whose process no longer runs) and repairs them on a worker thread of its
// own, then reports what it found. A recording whose process still runs (a
// second Stagora recording now) is left alone; a journal whose recording is
// gone is removed; a recording that cannot be repaired stays as it is.
// Destroying it stops a repair under way (the original untouched) and joins
// the worker.
class RecordingRecovery : public QObject
{
    Q_OBJECT
public:
    struct Recovered
    {
        QString strFile;
        RecordingRepair::Result result;
    };

    explicit RecordingRecovery(QObject* pParent = nullptr);
    ~RecordingRecovery() override;

    // Starts looking in strFolder (once).
    void Start(const QString& strFolder);
    // Waits for the worker (tests, and the owner going away).
    void Wait();

signals:
    // Every recording that was looked at, repaired or not (empty: none
    // unfinished). On the owner's thread.
    void Finished(const QVector<RecordingRecovery::Recovered>& vecRecovered);

private:
    static QVector<Recovered> Run(const QString& strFolder, const std::atomic<bool>& bCancel);

    std::atomic<bool> m_bCancel {false};
    std::thread m_worker;
};

Q_DECLARE_METATYPE(RecordingRecovery::Recovered)
