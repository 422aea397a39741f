// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/SettingDlg.h"

#include "sources/DeviceWatcher.h"
#include "sources/IDeviceMgr.h"
#include "view/AppLocations.h"
#include "view/CameraSession.h"
#include "view/MicrophoneChooser.h"
#include "view/PictureSizeChoice.h"
#include "view/SettingValues.h"
#include "view/ViewRecorder.h"
#include "view/VirtualCameraChoice.h"
#include "virtualcamera/VirtualCamera.h"
#include "virtualcamera/VirtualCameraText.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

// Selects nIndex when the box has such an item; otherwise leaves it unselected.
void SelectStored(QComboBox* pBox, int nIndex)
{
    // Index -1 is Qt's empty selection. The items must be added before this is called, because the
    // index is checked against their count.
    pBox->setCurrentIndex(nIndex >= 0 && nIndex < pBox->count() ? nIndex : -1);
}

// A folder under the home folder as "~/...", so that it fits the field.
QString ShortForm(const QString& strFolder)
{
    // The trailing slash keeps a neighbour such as /home/user2 from matching /home/user.
    // /home/user/Videos becomes ~/Videos, while the home folder itself stays written in full.
    const QString strHome = QDir::homePath() + QLatin1Char('/');
    return strFolder.startsWith(strHome) ? QStringLiteral("~/") + strFolder.mid(strHome.size()) : strFolder;
}

} // namespace

// Loads the stored values into the controls; OnClickOkButton writes them back. FillDeviceList
// fills the camera box and has FillSizes list the sizes of the camera shown. The camera and size
// indices kept from the first fill are the baseline that OK compares with to set m_bDeviceChanged
// and m_bFormatChanged. A null pDeviceMgr leaves the camera list empty.
SettingDlg::SettingDlg(QSettings* pSettings, IDeviceMgr* pDeviceMgr, QWidget* parent)
    : QDialog(parent)
    , m_pSettings(pSettings)
    , m_pDeviceMgr(pDeviceMgr)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui.setupUi(this);
    m_bDeviceChanged = false;

    // A value the boxes do not offer shows (and is saved as) the default.
    QString strPath = SettingValues::Read(m_pSettings, "Setting", "SavePath", QString()).toString();
    const int nFps = int(SettingValues::ReadNumber(m_pSettings, "Setting", "FPS", 2, 0, 3));
    const int nSave = int(SettingValues::ReadNumber(m_pSettings, "Setting", "SaveResolution", 1, 0, 2));
    const int nRecord = int(SettingValues::ReadNumber(m_pSettings, "Setting", "RecordResolution", 1, 0, 2));
    m_strDevice = SettingValues::Read(m_pSettings, "Setting", "Device", 0).toString();
    const QString strMicrophone = SettingValues::Read(m_pSettings, "Setting", "Microphone", QString()).toString();
    const int nSpotDarkness =
        int(SettingValues::ReadNumber(m_pSettings, "Setting", "SpotDarkness", 100, INT_MIN, INT_MAX));

    connect(m_ui.chooseButton, &QPushButton::clicked, this, &SettingDlg::OnClickChooseButton);
    connect(m_ui.okButton, &QPushButton::clicked, this, &SettingDlg::OnClickOkButton);
    // Leaves the virtual camera box unchecked and disabled until a camera is passed in.
    SetVirtualCamera(nullptr);

    const AppLocations locations = AppLocations::Running();
    // This folder becomes real text in the field, so confirming the dialog stores it as
    // "SavePath", unlike the placeholder below.
    if (strPath.isEmpty() && locations.SavesInProgramFolder())
        strPath = locations.ProgramFolder();
    m_ui.pathEdit->setText(strPath);
    // No folder chosen: the user's own folders are used. The field shows them
    // but stays empty, so that confirming keeps "SavePath" unset.
    if (strPath.isEmpty()) {
        const QString strPictures = locations.SnapshotFolder(QString());
        const QString strVideos = locations.RecordingFolder(QString());
        const QString strText = tr("照片：%1  录像：%2");
        m_ui.pathEdit->setPlaceholderText(strText.arg(ShortForm(strPictures), ShortForm(strVideos)));
        m_ui.pathEdit->setToolTip(strText.arg(strPictures, strVideos));
    }

    m_ui.fpsCB->addItems({QStringLiteral("10"), QStringLiteral("16"), QStringLiteral("20"), QStringLiteral("25")});
    m_ui.saveCB->addItems({QStringLiteral("1080P"), QStringLiteral("2M"), QStringLiteral("5M")});
    m_ui.recordCB->addItems({QStringLiteral("720P"), QStringLiteral("1080P"), tr("摄像头尺寸")});
    SelectStored(m_ui.fpsCB, nFps);
    SelectStored(m_ui.saveCB, nSave);
    SelectStored(m_ui.recordCB, nRecord);

    m_pMicrophone = new MicrophoneChooser(m_ui.micCB, m_ui.micLevel, strMicrophone, this);
    m_ui.silentBox->setChecked(SettingValues::ReadSwitch(m_pSettings, "Setting", ViewRecorder::kSilentKey, false));
    connect(m_ui.spotSlider, &QSlider::valueChanged, this,
            [this](int nValue) { m_ui.spotValue->setText(QStringLiteral("%1 %").arg(nValue)); });
    // The stored number may be any int; 250 shows as 100 and -5 as 0.
    m_ui.spotSlider->setValue(std::clamp(nSpotDarkness, 0, 100));
    // The slider emits valueChanged only when its value differs from before, so the label is also
    // set directly.
    m_ui.spotValue->setText(QStringLiteral("%1 %").arg(m_ui.spotSlider->value()));

    if (m_pDeviceMgr)
        m_pDeviceMgr->Refresh();
    FillDeviceList(true);
    // Taken after the first fill, as the size that counts as unchanged; -1 when no sizes are
    // listed.
    m_nFormatIndex = m_ui.sizeCB->currentIndex();
    // Handles the user's own choice of camera. FillDeviceList blocks this signal and calls
    // FillSizes itself.
    connect(m_ui.deviceCB, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &SettingDlg::FillSizes);

    // Cameras plugged in or out while the dialog is open show up in the list:
    // USB cameras through their device nodes, the phone through its watcher,
    // whose list is looked at once a second.
    auto* pWatcher = new DeviceWatcher(QStringLiteral("/dev"), this);
    connect(pWatcher, &DeviceWatcher::DevicesChanged, this, &SettingDlg::OnDevicesChanged);
    auto* pTimer = new QTimer(this);
    connect(pTimer, &QTimer::timeout, this, [this] { FillDeviceList(false); });
    pTimer->start(kDeviceListIntervalMs);
}

void SettingDlg::OnDevicesChanged()
{
    // A changed device node needs a new search by the manager; the timer only rereads the list the
    // manager already has.
    if (m_pDeviceMgr)
        m_pDeviceMgr->Refresh();
    FillDeviceList(false);
}

void SettingDlg::FillDeviceList(bool bFirst)
{
    QStringList names;
    const int nCount = m_pDeviceMgr ? m_pDeviceMgr->GetCount() : 0;
    for (int i = 0; i < nCount; ++i)
        names << QString::fromUtf8(m_pDeviceMgr->GetName(static_cast<unsigned int>(i)));
    QStringList shown;
    for (int i = 0; i < m_ui.deviceCB->count(); ++i)
        shown << m_ui.deviceCB->itemText(i);
    // Without this check the timer would rebuild the box every second. The first fill goes on even
    // with an empty list, so that the boxes get disabled.
    if (!bFirst && names == shown)
        return;

    // The user's choice stays chosen if it is still there; the preselected
    // camera keeps counting as "unchanged" wherever it moved to.
    const QString strChosen = bFirst ? QString() : m_ui.deviceCB->currentText();
    // Clearing and refilling move the current index, and each move would otherwise run FillSizes
    // for a passing selection.
    QSignalBlocker blockList(m_ui.deviceCB);
    m_ui.deviceCB->clear();
    m_ui.deviceCB->addItems(names);
    m_ui.deviceCB->setEnabled(nCount > 0);
    if (nCount == 0) {
        // Matches the current index of an empty box, so OK sees no camera change. m_strPreselected
        // is kept, so the camera is recognised when it returns.
        m_nDeviceIndex = -1;
        blockList.unblock();
        FillSizes(-1);
        return;
    }
    if (bFirst) {
        const int nFound = m_pDeviceMgr->Find(m_strDevice.toUtf8().constData());
        // The cast turns a negative result into a huge number, so one comparison rejects both -1
        // and an index past the end; the first camera is used then.
        m_nDeviceIndex = static_cast<unsigned int>(nFound) < static_cast<unsigned int>(nCount) ? nFound : 0;
        m_strPreselected = names[m_nDeviceIndex];
    } else {
        // If the preselected camera was second and the first is unplugged, this goes from 1 to 0.
        // It is -1 while that camera is gone, and then any other camera counts as a change.
        m_nDeviceIndex = static_cast<int>(names.indexOf(m_strPreselected));
    }
    const int nChosen = bFirst ? m_nDeviceIndex : static_cast<int>(names.indexOf(strChosen));
    // The order of preference is the user's choice, then the preselected camera, then the first in
    // the list.
    m_ui.deviceCB->setCurrentIndex(nChosen >= 0 ? nChosen : qMax(m_nDeviceIndex, 0));
    blockList.unblock();
    // The sizes follow the camera shown, and are listed again only when that changed.
    if (bFirst || m_ui.deviceCB->currentText() != strChosen)
        FillSizes(m_ui.deviceCB->currentIndex());
}

void SettingDlg::FillSizes(int nDevice)
{
    // The box and m_vecFormats are emptied and filled together, because OK uses the box index to
    // pick from the vector.
    m_ui.sizeCB->clear();
    m_vecFormats.clear();
    // Stays null without a manager or a selected camera; the formats are then not asked for and
    // the size box ends up empty and disabled.
    const char* pszName = m_pDeviceMgr && nDevice >= 0 ? m_pDeviceMgr->GetName(unsigned(nDevice)) : nullptr;
    if (pszName)
        m_vecFormats = m_pDeviceMgr->GetFormats(unsigned(nDevice));
    for (const CaptureFormat& format : m_vecFormats)
        m_ui.sizeCB->addItem(PictureSizeChoice::Describe(format));
    m_ui.sizeCB->setEnabled(!m_vecFormats.empty());
    if (!m_vecFormats.empty())
        m_ui.sizeCB->setCurrentIndex(PictureSizeChoice::IndexFor(
            m_pSettings, QString::fromUtf8(CameraSession::KeyOf(*m_pDeviceMgr, unsigned(nDevice))),
            QString::fromUtf8(pszName), m_vecFormats));
}

void SettingDlg::OnClickChooseButton()
{
    const QString strDir = QFileDialog::getExistingDirectory(this, QString(), QString(), QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string, which leaves the field as it was.
    if (!strDir.isEmpty()) {
        m_ui.pathEdit->setText(strDir);
        // The tooltip may still name the default folders, which no longer apply.
        m_ui.pathEdit->setToolTip(QString());
    }
}

void SettingDlg::OnClickOkButton()
{
    const QString strPath = m_ui.pathEdit->text();
    const int nFps = m_ui.fpsCB->currentIndex();
    const int nSave = m_ui.saveCB->currentIndex();
    const int nRecord = m_ui.recordCB->currentIndex();
    const int nDevice = m_ui.deviceCB->currentIndex();

    // The camera is stored by name, since its index shifts as others come and go. Without a camera
    // the name stays empty, and the size is not written below.
    QString strDevice;
    if (m_pDeviceMgr && nDevice >= 0) {
        if (const char* pszName = m_pDeviceMgr->GetName(static_cast<unsigned int>(nDevice)))
            strDevice = QString::fromUtf8(pszName);
    }

    if (m_pSettings) {
        m_pSettings->beginGroup(QStringLiteral("Setting"));
        m_pSettings->setValue(QStringLiteral("SavePath"), strPath);
        m_pSettings->setValue(QStringLiteral("FPS"), nFps);
        m_pSettings->setValue(QStringLiteral("SaveResolution"), nSave);
        m_pSettings->setValue(QStringLiteral("RecordResolution"), nRecord);
        m_pSettings->setValue(QStringLiteral("Device"), strDevice);
        m_pSettings->setValue(QStringLiteral("Microphone"), m_pMicrophone->Chosen());
        m_pSettings->setValue(QLatin1String(ViewRecorder::kSilentKey), m_ui.silentBox->isChecked());
        m_pSettings->setValue(QStringLiteral("SpotDarkness"), m_ui.spotSlider->value());
        // An open group would prefix the keys of later calls on the same QSettings, so it is
        // closed before PictureSizeChoice::Write.
        m_pSettings->endGroup();
        // Written now, so that a file that cannot be written is said at once
        // instead of the change being lost at the next start.
        if (!SettingValues::Save(m_pSettings))
            QMessageBox::warning(this, tr("提示"),
                                 tr("设置无法保存：%1").arg(QDir::toNativeSeparators(m_pSettings->fileName())),
                                 QMessageBox::Ok);
    }

    const int nFormat = m_ui.sizeCB->currentIndex();
    // A non-empty strDevice also proves that m_pDeviceMgr is set and nDevice is not negative,
    // which the next lines depend on.
    if (m_pSettings && !strDevice.isEmpty() && nFormat >= 0 && nFormat < int(m_vecFormats.size())) {
        const QByteArray baKey = CameraSession::KeyOf(*m_pDeviceMgr, unsigned(nDevice));
        PictureSizeChoice::Write(*m_pSettings, QString::fromUtf8(baKey), m_vecFormats[size_t(nFormat)]);
        // Compares with m_nDeviceIndex before it is overwritten below. A new size counts here only
        // for the preselected camera; choosing another camera sets m_bDeviceChanged instead.
        if (nDevice == m_nDeviceIndex && nFormat != m_nFormatIndex)
            m_bFormatChanged = true;
    }

    if (nDevice != m_nDeviceIndex) {
        m_nDeviceIndex = nDevice;
        m_bDeviceChanged = true;
    }
    // A disabled box carries no choice by the user and is skipped. Comparing with the camera's
    // present state avoids switching it when nothing changed.
    if (m_pVirtualCamera && m_ui.virtualCameraBox->isEnabled()
        && m_ui.virtualCameraBox->isChecked() != m_pVirtualCamera->IsOn())
        VirtualCameraChoice::Switch(*m_pVirtualCamera, m_ui.virtualCameraBox->isChecked(), m_pSettings);
    accept();
}

// The pointer is kept and used again when OK is clicked, so the camera must live until then or be
// replaced with null.
void SettingDlg::SetVirtualCamera(VirtualCamera* pCamera)
{
    m_pVirtualCamera = pCamera;
    // Greyed out with the reason while it cannot be switched on.
    const bool bUsable = pCamera && (pCamera->IsOn() || pCamera->CanSwitchOn());
    m_ui.virtualCameraBox->setChecked(pCamera && pCamera->IsOn());
    m_ui.virtualCameraBox->setEnabled(bUsable);
    m_ui.virtualCameraBox->setToolTip(pCamera ? VirtualCameraText::Tooltip(*pCamera) : QString());
}
