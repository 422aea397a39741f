// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/CameraError.h"
#include "sources/IDeviceMgr.h"

#include <QObject>

#include <atomic>
#include <mutex>
#include <thread>

class ICamera;

// Runs one camera open at a time on a worker thread, so that a camera that
// does not answer (a phone's connect waits up to 3 s) never holds the GUI
// thread, and hands the result back on the thread the opener lives on.
// Cancel (and the destructor) tells the job to give up, joins the worker and
// releases a camera it opened meanwhile.
class CameraOpener : public QObject
{
    Q_OBJECT
public:
    explicit CameraOpener(QObject* parent = nullptr);
    ~CameraOpener() override;

    // Whether an open is under way (started and not yet handed back).
    bool IsBusy() const { return m_bBusy; }
    // Starts job on the worker; false while another open is under way.
    bool Start(CameraOpenJob job);
    // Ends the open under way, if any: no Opened follows.
    void Cancel();

signals:
    // The job finished: pCamera (owned by the receiver, null when it did not
    // open) and why it did not open.
    void Opened(ICamera* pCamera, CameraError eError);

private:
    // Takes the finished job's result on the opener's thread.
    void Collect();

    std::thread m_thread;
    std::atomic<bool> m_bCancel {false};
    bool m_bBusy = false;
    std::mutex m_mutex; // guards the result
    ICamera* m_pResult = nullptr;
    CameraError m_eResult = CameraError::None;
    bool m_bDone = false;
};
