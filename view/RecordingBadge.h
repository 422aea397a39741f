// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QWidget>

// The sign in a corner of the picture area while a recording runs: a red
// dot, the elapsed time (mm:ss, h:mm:ss past an hour), a small level bar of
// the microphone and, when the microphone delivers only digital silence, a
// warning line under it. A widget over the picture, so it is never part of
// the recorded file or of snapshots. GUI thread only.
class RecordingBadge : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingBadge(QWidget* pParent = nullptr);

    // Elapsed recording time in milliseconds.
    void SetElapsed(qint64 llMs);
    // Microphone level 0.0 to 1.0 of full scale.
    void SetLevel(double fLevel);
    void SetSilenceWarning(bool bOn);

    QString ClockText() const { return m_strClock; }
    double Level() const { return m_fLevel; }
    bool HasSilenceWarning() const { return m_bSilent; }
    static QString FormatElapsed(qint64 llMs);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void UpdateSize();

    QString m_strClock;
    double m_fLevel = 0.0;
    bool m_bSilent = false;
};
