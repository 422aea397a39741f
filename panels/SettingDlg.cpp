/*
 * Shows the stored choices of the "Setting" group in a form and writes them back when the user
 * confirms. The constructor reads the values, fills the boxes and selects the stored entries by
 * index; the device list comes from g_pDeviceMgr and is matched by name. OnClickOkButton stores
 * path, indices and device name, saves the file and closes the dialog. A change of device is only
 * noted in m_bDeviceChanged; nothing here switches the device itself.
 */
#include "panels/SettingDlg.h"

#include "app/Globals.h"
#include "sources/IDeviceMgr.h"
#include "view/AppLocations.h"
#include "view/SettingValues.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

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

    // A value the boxes do not offer shows (and is saved as) the default.
    QString strPath = SettingValues::Read("Setting", "SavePath", QString()).toString();
    // These numbers are positions in the boxes filled below, not rates or sizes: FPS 2 selects
    // "20". The last argument is the highest index of each list, so it has to grow when a list
    // gets another entry.
    const int nFps = int(SettingValues::ReadNumber("Setting", "FPS", 2, 0, 3));
    const int nSave = int(SettingValues::ReadNumber("Setting", "SaveResolution", 1, 0, 2));
    const int nRecord = int(SettingValues::ReadNumber("Setting", "RecordResolution", 1, 0, 1));
    m_strDevice = SettingValues::Read("Setting", "Device", 0).toString();

    connect(m_ui.chooseButton, &QPushButton::clicked, this, &SettingDlg::OnClickChooseButton);
    connect(m_ui.okButton, &QPushButton::clicked, this, &SettingDlg::OnClickOkButton);

    const AppLocations locations = AppLocations::Running();
    // The program folder is put in as real text, unlike the placeholder below, so confirming
    // stores it as "SavePath".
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

    // The order of the entries is part of the stored format. Inserting or moving one changes the
    // meaning of the indices already saved.
    m_ui.fpsCB->addItems({QStringLiteral("10"), QStringLiteral("16"), QStringLiteral("20"), QStringLiteral("25")});
    m_ui.saveCB->addItems({QStringLiteral("1080P"), QStringLiteral("2M"), QStringLiteral("5M")});
    m_ui.recordCB->addItems({QStringLiteral("720P"), QStringLiteral("1080P")});
    // Must follow addItems: SelectStored checks against the number of items and would leave a box
    // that is still empty unselected.
    SelectStored(m_ui.fpsCB, nFps);
    SelectStored(m_ui.saveCB, nSave);
    SelectStored(m_ui.recordCB, nRecord);

    int nCount = 0;
    if (g_pDeviceMgr) {
        g_pDeviceMgr->Refresh();
        nCount = g_pDeviceMgr->GetCount();
    }
    if (nCount > 0) {
        for (int i = 0; i < nCount; ++i)
            m_ui.deviceCB->addItem(QString::fromUtf8(g_pDeviceMgr->GetName(static_cast<unsigned int>(i))));
        const int nFound = g_pDeviceMgr->Find(m_strDevice.toUtf8().constData());
        // The cast turns a negative result into a huge number, so one comparison covers "not
        // found" and "too large". With 2 devices, -1 becomes 4294967295 and the first device (0)
        // is chosen.
        m_nDeviceIndex = static_cast<unsigned int>(nFound) < static_cast<unsigned int>(nCount) ? nFound : 0;
        m_ui.deviceCB->setCurrentIndex(m_nDeviceIndex);
    } else {
        // The same value currentIndex() gives for an empty box, so confirming without devices is
        // not taken for a change.
        m_nDeviceIndex = -1;
        m_ui.deviceCB->setEnabled(false);
    }
}

void SettingDlg::OnClickChooseButton()
{
    const QString strDir = QFileDialog::getExistingDirectory(this, QString(), QString(), QFileDialog::ShowDirsOnly);
    // Cancelling the folder dialog gives an empty string, and the path stays as it was.
    if (!strDir.isEmpty()) {
        m_ui.pathEdit->setText(strDir);
        // The tooltip named the default folders, which no longer apply once a folder is chosen.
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

    // The device is stored by name because its index may differ at the next start. The name stays
    // empty without a device manager, a selection or a name.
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
        g_pSettings->endGroup();
        // Written now, so that a file that cannot be written is said at once
        // instead of the change being lost at the next start.
        if (!SettingValues::Save())
            QMessageBox::warning(this, tr("提示"), tr("设置无法保存：%1").arg(QDir::toNativeSeparators(g_pSettings->fileName())),
                                 QMessageBox::Ok);
    }

    // Compared with the index selected on opening: choosing another device and then returning to
    // the first one leaves m_bDeviceChanged false.
    if (nDevice != m_nDeviceIndex) {
        m_nDeviceIndex = nDevice;
        m_bDeviceChanged = true;
    }
    // Reached after a failed save too; the warning informs the user but does not keep the dialog
    // open.
    accept();
}
