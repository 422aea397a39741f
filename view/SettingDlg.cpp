#include "view/SettingDlg.h"

#include "sources/Globals.h"
#include "sources/IDeviceMgr.h"
#include "view/AppLocations.h"
#include "view/MicrophoneChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QSettings>

#include <algorithm>

namespace {

// Selects nIndex when the box has such an item; otherwise leaves it unselected.
void SelectStored(QComboBox* pBox, int nIndex)
{
    pBox->setCurrentIndex(nIndex >= 0 && nIndex < pBox->count() ? nIndex : -1);
}

} // namespace

SettingDlg::SettingDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_ui.setupUi(this);
    m_bDeviceChanged = false;

    QString strPath;
    int nFps = 2;
    int nSave = 1;
    int nRecord = 1;
    QString strMicrophone;
    int nSpotDarkness = 100;
    if (g_pSettings) {
        g_pSettings->beginGroup(QStringLiteral("Setting"));
        strPath = g_pSettings->value(QStringLiteral("SavePath")).toString();
        nFps = g_pSettings->value(QStringLiteral("FPS"), 2).toInt();
        nSave = g_pSettings->value(QStringLiteral("SaveResolution"), 1).toInt();
        nRecord = g_pSettings->value(QStringLiteral("RecordResolution"), 1).toInt();
        m_strDevice = g_pSettings->value(QStringLiteral("Device"), 0).toString();
        strMicrophone = g_pSettings->value(QStringLiteral("Microphone")).toString();
        nSpotDarkness = g_pSettings->value(QStringLiteral("SpotDarkness"), 100).toInt();
        g_pSettings->endGroup();
    } else {
        m_strDevice = QStringLiteral("0");
    }

    connect(m_ui.chooseButton, &QPushButton::clicked, this, &SettingDlg::OnClickChooseButton);
    connect(m_ui.okButton, &QPushButton::clicked, this, &SettingDlg::OnClickOkButton);

    const AppLocations locations = AppLocations::Running();
    if (strPath.isEmpty() && locations.SavesInProgramFolder())
        strPath = locations.ProgramFolder();
    m_ui.pathEdit->setText(strPath);
    // No folder chosen: the user's own folders are used. The field shows them
    // but stays empty, so that confirming keeps "SavePath" unset.
    if (strPath.isEmpty()) {
        const QString strDefault = tr("照片：%1  录像：%2")
            .arg(QDir::toNativeSeparators(locations.SnapshotFolder(QString())),
                 QDir::toNativeSeparators(locations.RecordingFolder(QString())));
        m_ui.pathEdit->setPlaceholderText(strDefault);
        m_ui.pathEdit->setToolTip(strDefault);
    }

    m_ui.fpsCB->addItems({QStringLiteral("10"), QStringLiteral("16"), QStringLiteral("20"), QStringLiteral("25")});
    m_ui.saveCB->addItems({QStringLiteral("1080P"), QStringLiteral("2M"), QStringLiteral("5M")});
    m_ui.recordCB->addItems({QStringLiteral("720P"), QStringLiteral("1080P")});
    SelectStored(m_ui.fpsCB, nFps);
    SelectStored(m_ui.saveCB, nSave);
    SelectStored(m_ui.recordCB, nRecord);

    m_pMicrophone = new MicrophoneChooser(m_ui.micCB, m_ui.micLevel, strMicrophone, this);
    connect(m_ui.spotSlider, &QSlider::valueChanged, this,
            [this](int nValue) { m_ui.spotValue->setText(QStringLiteral("%1 %").arg(nValue)); });
    m_ui.spotSlider->setValue(std::clamp(nSpotDarkness, 0, 100));
    m_ui.spotValue->setText(QStringLiteral("%1 %").arg(m_ui.spotSlider->value()));

    int nCount = 0;
    if (g_pDeviceMgr) {
        g_pDeviceMgr->Refresh();
        nCount = g_pDeviceMgr->GetCount();
    }
    if (nCount > 0) {
        for (int i = 0; i < nCount; ++i)
            m_ui.deviceCB->addItem(QString::fromUtf8(g_pDeviceMgr->GetName(static_cast<unsigned int>(i))));
        const int nFound = g_pDeviceMgr->Find(m_strDevice.toUtf8().constData());
        m_nDeviceIndex = static_cast<unsigned int>(nFound) < static_cast<unsigned int>(nCount) ? nFound : 0;
        m_ui.deviceCB->setCurrentIndex(m_nDeviceIndex);
    } else {
        m_nDeviceIndex = -1;
        m_ui.deviceCB->setEnabled(false);
    }
}

void SettingDlg::OnClickChooseButton()
{
    const QString strDir = QFileDialog::getExistingDirectory(this, QString(), QString(), QFileDialog::ShowDirsOnly);
    if (!strDir.isEmpty()) {
        m_ui.pathEdit->setText(strDir);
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

    QString strDevice;
    if (g_pDeviceMgr && nDevice >= 0) {
        if (const char* pszName = g_pDeviceMgr->GetName(static_cast<unsigned int>(nDevice)))
            strDevice = QString::fromUtf8(pszName);
    }

    if (g_pSettings) {
        g_pSettings->beginGroup(QStringLiteral("Setting"));
        g_pSettings->setValue(QStringLiteral("SavePath"), strPath);
        g_pSettings->setValue(QStringLiteral("FPS"), nFps);
        g_pSettings->setValue(QStringLiteral("SaveResolution"), nSave);
        g_pSettings->setValue(QStringLiteral("RecordResolution"), nRecord);
        g_pSettings->setValue(QStringLiteral("Device"), strDevice);
        g_pSettings->setValue(QStringLiteral("Microphone"), m_pMicrophone->Chosen());
        g_pSettings->setValue(QStringLiteral("SpotDarkness"), m_ui.spotSlider->value());
        g_pSettings->endGroup();
    }

    if (nDevice != m_nDeviceIndex) {
        m_nDeviceIndex = nDevice;
        m_bDeviceChanged = true;
    }
    accept();
}
