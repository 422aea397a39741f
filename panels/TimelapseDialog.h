// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "ui_TimelapseDialog.h"

#include <QDialog>

class QSettings;

// Asks for a time-lapse: a picture every 1 s to 1 h, for a number of
// minutes or until stopped, and the video's rate (10 by default). Starts
// with the values chosen last time (kept in the settings when accepted).
class TimelapseDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TimelapseDialog(QSettings* pSettings, QWidget* pParent = nullptr);

    int EverySeconds() const;
    // 0: until stopped.
    int ForSeconds() const;
    int FrameRate() const;
    void SetValues(int nEverySeconds, int nForMinutes, int nFrameRate);

    void accept() override;

private:
    void ShowSummary();

    Ui::TimelapseDialog m_ui;
    QSettings* m_pSettings;
};
