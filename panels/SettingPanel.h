// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "ui_SettingPanel.h"

#include <QWidget>

// Photo, record, settings and information buttons. The first three leave the
// panel as a SettingCode on OneControlHappend; the information button opens the
// About dialog.
class SettingPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SettingPanel(QWidget* pParent = nullptr);

signals:
    void OneControlHappend(int nType);

public slots:
    // The record button's picture follows the recording, however it was
    // started or ended.
    void OnRecordingChanged(bool bRecording);

public slots:

private slots:
    void OnClickPhotoButton();
    void OnClickRecordButton();
    void OnClickInfoButton();
    void OnClickSetButton();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    Ui::SettingPanel m_ui;
};
