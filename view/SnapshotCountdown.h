// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QObject>

class QLabel;
class QSettings;
class QTimer;
class QWidget;

// The countdown before a snapshot: the seconds left in large figures over
// the middle of the picture area (a widget over the picture, so the file
// never shows it), then Finished. The length is the stored choice,
// "Setting/SnapshotCountdown": 0 (no countdown), 3, 5 or 10 seconds.
// GUI thread only.
class SnapshotCountdown : public QObject
{
    Q_OBJECT
public:
    // The lengths offered, in the order the button steps through them.
    static constexpr int kChoices[] = {0, 3, 5, 10};
    static constexpr int kTickMs = 1000;

    // pHost is the widget the figures are shown over; pSettings keeps the length.
    SnapshotCountdown(QWidget* pHost, QSettings* pSettings, QObject* parent = nullptr);

    // The stored length in seconds (0: none; a value not offered counts as 0).
    int Seconds() const;
    void SetSeconds(int nSeconds);
    // The choice after nSeconds in kChoices (after the last: 0).
    static int NextChoice(int nSeconds);

    // Starts counting down from Seconds(); Finished follows at once when it is 0.
    void Start();
    // Stops a countdown without Finished.
    void Cancel();
    bool IsRunning() const;
    // Seconds left of the running countdown (0 when none runs).
    int Remaining() const { return m_nRemaining; }
    // The figure shown over the picture (hidden when none runs).
    const QLabel* Figure() const { return m_pFigure; }
    // Keeps the figure in the middle of its host after the host was resized.
    void Place();

signals:
    // The countdown reached zero: take the snapshot now.
    void Finished();
    // The figure now shows nSeconds (a countdown started or went on).
    void Ticked(int nSeconds);

private:
    void OnTick();
    void ShowFigure();

    QWidget* m_pHost;
    QSettings* m_pSettings;
    QTimer* m_pTimer;
    QLabel* m_pFigure;
    int m_nRemaining = 0;
};
