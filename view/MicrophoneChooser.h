// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/MicrophoneMonitor.h"

#include <QObject>
#include <QString>

class QComboBox;
class QProgressBar;
class QTimer;

// Drives the settings dialog's microphone box and its live level meter. The
// box starts with the system default and the stored choice; the devices
// PortAudio finds are added as soon as the monitor has listed them (which
// happens off the GUI thread), and the meter shows the chosen device's
// level while the dialog is open. A stored device that is not plugged in
// stays in the box, marked, so that confirming the dialog keeps it.
class MicrophoneChooser : public QObject
{
    Q_OBJECT
public:
    // Refresh interval of the meter.
    static constexpr int kMeterIntervalMs = 50;

    MicrophoneChooser(QComboBox* pBox, QProgressBar* pMeter, const QString& strStored, QObject* pParent = nullptr);
    ~MicrophoneChooser() override;

    // The chosen device's name; empty for the system default.
    QString Chosen() const;
    // The device list has arrived and is in the box.
    bool IsListed() const { return m_bFilled; }

private:
    void Poll();
    void FillBox();
    void OnChosen();

    QComboBox* m_pBox;
    QProgressBar* m_pMeter;
    QTimer* m_pTimer;
    bool m_bFilled = false;
    MicrophoneMonitor m_monitor;
};
