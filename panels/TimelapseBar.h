// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The time-lapse over the bottom left corner of the picture. While none
// runs, a "time-lapse" button that shows while the mouse is over the
// picture (like the full-screen button); while one runs, always shown: the
// pictures taken, the time left (or taken so far, until stopped), a note
// while the camera is gone, and a stop button. It only shows the state it
// is told and reports the clicks.
class TimelapseBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMargin = 10;

    explicit TimelapseBar(QWidget* pHost);

    bool IsRunning() const { return m_bRunning; }
    QString StatusText() const;
    QPushButton* StartButton() const { return m_pStart; }
    QPushButton* StopButton() const { return m_pStop; }
    // "mm:ss", or "h:mm:ss" from an hour on.
    static QString FormatTime(qint64 llMs);

signals:
    void StartRequested();
    void StopRequested();

public slots:
    void SetRunning(bool bRunning);
    void ShowProgress(int nCount, qint64 llRemainingMs);
    void ShowGap(bool bInGap);
    // The video is being made after the last picture.
    void ShowWriting();

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void UpdateText();
    void Place();

    QPushButton* m_pStart;
    QLabel* m_pStatus;
    QPushButton* m_pStop;
    bool m_bRunning = false;
    bool m_bHovered = false;
    bool m_bInGap = false;
    int m_nCount = 0;
    qint64 m_llRemainingMs = -1;
};
