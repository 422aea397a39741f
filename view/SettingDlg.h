#pragma once

#include "ui_SettingDlg.h"

#include <QDialog>
#include <QString>

class MicrophoneChooser;

// The modal settings dialog: save folder, recording frame rate, snapshot size,
// recording size, camera, microphone (with a live level meter) and the
// darkness of emphasize and shade. Confirming writes all values of the
// group "Setting" and tells the caller whether another camera was chosen.
class SettingDlg : public QDialog
{
    Q_OBJECT
public:
    explicit SettingDlg(QWidget* parent = nullptr);

    // Device index preselected when the dialog opened or, after a confirmed
    // change, the newly chosen one; -1 when no device is listed.
    int GetDeviceIndex() const { return m_nDeviceIndex; }
    // The dialog was confirmed with another camera than the one it opened with.
    bool IsDeviceChanged() const { return m_bDeviceChanged; }

public slots:
    void OnClickChooseButton();
    void OnClickOkButton();

private:
    Ui::SettingDlg m_ui;
    int m_nDeviceIndex = -1;
    QString m_strDevice;
    bool m_bDeviceChanged = false;
    MicrophoneChooser* m_pMicrophone = nullptr;
};
