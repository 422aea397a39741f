// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "ui_SettingPanel.h"

#include <QWidget>

class VirtualCamera;

// Photo, record, settings and information buttons. The first three leave the
// panel as a SettingCode on OneControlHappend; the information button opens the
// About dialog; of the two buttons at the right end, the upper asks for
// full-screen presenting and the lower switches the virtual camera.
class SettingPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SettingPanel(QWidget* pParent = nullptr);

    // The camera the virtual camera button switches; the button shows its
    // state, greyed out with the reason in its tooltip while it cannot be
    // switched on. Without one the button stays greyed out.
    void SetVirtualCamera(VirtualCamera* pCamera);

signals:
    void OneControlHappend(int nType);
    void FullScreenRequested();

public slots:
    // The record button's picture follows the recording, however it was
    // started or ended.
    void OnRecordingChanged(bool bRecording);

private slots:
    void OnClickPhotoButton();
    void OnClickRecordButton();
    void OnClickInfoButton();
    void OnClickSetButton();
    void OnClickVirtualCameraButton();
    void ShowVirtualCamera();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    Ui::SettingPanel m_ui;
    VirtualCamera* m_pVirtualCamera = nullptr;
};
