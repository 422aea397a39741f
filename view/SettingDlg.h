// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/CaptureFormat.h"
#include "ui_SettingDlg.h"

#include <QDialog>
#include <QString>

#include <vector>

class IDeviceMgr;
class MicrophoneChooser;
class QSettings;
class VirtualCamera;

// The modal settings dialog: save folder, recording frame rate, snapshot size,
// recording size, camera, microphone (with a live level meter) and the
// darkness of emphasize and shade. Confirming writes all values of the
// group "Setting" and tells the caller whether another camera was chosen.
class SettingDlg : public QDialog
{
    Q_OBJECT
public:
    // Reads and stores the values in pSettings and lists the cameras of
    // pDeviceMgr (either may be null: nothing stored, no camera).
    SettingDlg(QSettings* pSettings, IDeviceMgr* pDeviceMgr, QWidget* parent = nullptr);

    // Device index preselected when the dialog opened or, after a confirmed
    // change, the newly chosen one; -1 when no device is listed.
    int GetDeviceIndex() const { return m_nDeviceIndex; }
    // The dialog was confirmed with another camera than the one it opened with.
    bool IsDeviceChanged() const { return m_bDeviceChanged; }
    // The dialog was confirmed with another picture size for the camera.
    bool IsFormatChanged() const { return m_bFormatChanged; }

    // The virtual camera the dialog switches on or off (null: the choice is
    // not offered).
    void SetVirtualCamera(VirtualCamera* pCamera);

    // How often the phone's entry in the list is looked at.
    static constexpr int kDeviceListIntervalMs = 1000;

public slots:
    void OnClickChooseButton();
    void OnClickOkButton();
    // Cameras came or went: scan again and show the new list.
    void OnDevicesChanged();

private:
    // Fills the camera list from the device manager (bFirst: when the dialog
    // opens, choosing the stored camera); later calls change it only when
    // the names differ, keeping the user's choice.
    void FillDeviceList(bool bFirst);
    // Lists the picture sizes of the camera chosen in the device box and
    // selects the one stored for it (the camera's first format without one).
    void FillSizes(int nDevice);

    Ui::SettingDlg m_ui;
    QSettings* m_pSettings;
    IDeviceMgr* m_pDeviceMgr;
    int m_nDeviceIndex = -1;
    QString m_strDevice;
    QString m_strPreselected; // name of the camera preselected when the dialog opened
    bool m_bDeviceChanged = false;
    bool m_bFormatChanged = false;
    std::vector<CaptureFormat> m_vecFormats; // of the camera in the device box
    int m_nFormatIndex = 0;                  // preselected for the camera the dialog opened with
    MicrophoneChooser* m_pMicrophone = nullptr;
    VirtualCamera* m_pVirtualCamera = nullptr;
};
