#include "sources/Globals.h"
#include "view/SettingDlg.h"
#include "sources/ICamera.h"
#include "sources/IDeviceMgr.h"
#include "support/ScopedInstalledProgram.h"
#include "support/ScopedSettings.h"
#include "support/ScopedUserHome.h"
#include "support/ScriptedDeviceMgr.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

class TestSettingDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaultsWithoutConfig();
    void confirmWritesAllKeys();
    void installedProgramShowsTheUserFolders_data();
    void installedProgramShowsTheUserFolders();
    void choosingAnotherCameraReportsChange();
    void sameNamePreselectsFirst();
    void noCamera();
    void missingStoredCameraPreselectsFirst();
    void storedIndexesOutOfRange();
    void closingWithoutConfirmWritesNothing();

private:
    std::unique_ptr<SettingDlg> Open() { return std::make_unique<SettingDlg>(); }
    QString Stored(const QString& key) const
    {
        g_pSettings->beginGroup("Setting");
        const QString v = g_pSettings->value(key, "<absent>").toString();
        g_pSettings->endGroup();
        return v;
    }

    // A fresh device list of these names, made the current one.
    void UseDevices(const QList<QByteArray>& names)
    {
        m_mgr = std::make_unique<ScriptedDeviceMgr>();
        for (const QByteArray& name : names)
            m_mgr->AddDevice(name);
        g_pDeviceMgr = m_mgr.get();
    }

    std::unique_ptr<ScopedSettings> m_settings;
    std::unique_ptr<ScriptedDeviceMgr> m_mgr;
};

void TestSettingDlg::init()
{
    m_settings = std::make_unique<ScopedSettings>();
    UseDevices({"Cam A", "Cam B"});
}

void TestSettingDlg::cleanup()
{
    g_pDeviceMgr = nullptr;
    m_mgr.reset();
    m_settings.reset();
}

void TestSettingDlg::defaultsWithoutConfig()
{
    auto dlg = Open();
    QCOMPARE(dlg->findChild<QLineEdit*>("pathEdit")->text(), QApplication::applicationDirPath());
    QCOMPARE(dlg->findChild<QComboBox*>("fpsCB")->currentText(), QString("20"));
    QCOMPARE(dlg->findChild<QComboBox*>("saveCB")->currentText(), QString("2M"));
    QCOMPARE(dlg->findChild<QComboBox*>("recordCB")->currentText(), QString("1080P"));
    QCOMPARE(dlg->findChild<QComboBox*>("deviceCB")->currentText(), QString("Cam A"));
    QCOMPARE(dlg->GetDeviceIndex(), 0);
    QCOMPARE(m_mgr->RefreshCalls(), 1);
    QVERIFY(!(dlg->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dlg->findChild<QLineEdit*>("pathEdit")->isReadOnly());
}

void TestSettingDlg::confirmWritesAllKeys()
{
    auto dlg = Open();
    QTest::mouseClick(dlg->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    QVERIFY(!dlg->IsDeviceChanged());
    QCOMPARE(dlg->GetDeviceIndex(), 0);
    QCOMPARE(Stored("SavePath"), QApplication::applicationDirPath());
    QCOMPARE(Stored("FPS"), QString("2"));
    QCOMPARE(Stored("SaveResolution"), QString("1"));
    QCOMPARE(Stored("RecordResolution"), QString("1"));
    QCOMPARE(Stored("Device"), QString("Cam A"));
}

void TestSettingDlg::installedProgramShowsTheUserFolders_data()
{
    QTest::addColumn<QString>("savePath");
    QTest::newRow("no folder chosen") << QString();
    QTest::newRow("a folder chosen") << QString("/srv/talks");
}

// An installed program without a chosen folder saves into the user's
// pictures and videos folders: the dialog shows them, and confirming leaves
// "SavePath" empty rather than storing a folder the user never chose.
void TestSettingDlg::installedProgramShowsTheUserFolders()
{
    QFETCH(QString, savePath);
    ScopedUserHome home;
    ScopedInstalledProgram installed;
    if (!savePath.isEmpty())
        g_pSettings->setValue("Setting/SavePath", savePath);
    auto dlg = Open();
    auto* pEdit = dlg->findChild<QLineEdit*>("pathEdit");
    QCOMPARE(pEdit->text(), savePath);
    if (savePath.isEmpty()) {
        QVERIFY2(pEdit->placeholderText().contains(home.FilePath("Pictures/Stagora/")), qPrintable(pEdit->placeholderText()));
        QVERIFY(pEdit->placeholderText().contains(home.FilePath("Videos/Stagora/")));
        QCOMPARE(pEdit->toolTip(), pEdit->placeholderText());
    }
    dlg->OnClickOkButton();
    QCOMPARE(Stored("SavePath"), savePath);
}

void TestSettingDlg::choosingAnotherCameraReportsChange()
{
    {
        auto dlg = Open();
        dlg->findChild<QComboBox*>("deviceCB")->setCurrentIndex(1);
        dlg->findChild<QComboBox*>("fpsCB")->setCurrentIndex(3);
        dlg->OnClickOkButton();
        QVERIFY(dlg->IsDeviceChanged());
        QCOMPARE(dlg->GetDeviceIndex(), 1);
        QCOMPARE(Stored("Device"), QString("Cam B"));
        QCOMPARE(Stored("FPS"), QString("3"));
    }
    auto again = Open();
    QCOMPARE(again->GetDeviceIndex(), 1);
    QCOMPARE(again->findChild<QComboBox*>("deviceCB")->currentIndex(), 1);
    QCOMPARE(again->findChild<QComboBox*>("fpsCB")->currentText(), QString("25"));
    QVERIFY(!again->IsDeviceChanged());
}

void TestSettingDlg::sameNamePreselectsFirst()
{
    UseDevices({"Twin", "Twin"});
    {
        auto dlg = Open();
        dlg->findChild<QComboBox*>("deviceCB")->setCurrentIndex(1);
        dlg->OnClickOkButton();
        QVERIFY(dlg->IsDeviceChanged());
    }
    auto again = Open();
    QCOMPARE(again->GetDeviceIndex(), 0);
}

void TestSettingDlg::noCamera()
{
    for (bool withManager : {true, false}) {
        UseDevices({});
        if (!withManager)
            g_pDeviceMgr = nullptr;
        auto dlg = Open();
        auto* box = dlg->findChild<QComboBox*>("deviceCB");
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->count(), 0);
        QCOMPARE(dlg->GetDeviceIndex(), -1);
        dlg->OnClickOkButton();
        QVERIFY(!dlg->IsDeviceChanged());
        QCOMPARE(Stored("Device"), QString(""));
    }
}

void TestSettingDlg::missingStoredCameraPreselectsFirst()
{
    g_pSettings->beginGroup("Setting");
    g_pSettings->setValue("Device", "Unplugged Cam");
    g_pSettings->endGroup();
    auto dlg = Open();
    QCOMPARE(dlg->GetDeviceIndex(), 0);
    dlg->OnClickOkButton();
    QVERIFY(!dlg->IsDeviceChanged());
    QCOMPARE(Stored("Device"), QString("Cam A"));
}

void TestSettingDlg::storedIndexesOutOfRange()
{
    // A hand-edited file: indexes beyond the lists leave the boxes unselected.
    g_pSettings->beginGroup("Setting");
    g_pSettings->setValue("FPS", 9);
    g_pSettings->setValue("SaveResolution", "junk");
    g_pSettings->setValue("RecordResolution", -4);
    g_pSettings->setValue("SavePath", "/some/where");
    g_pSettings->endGroup();
    auto dlg = Open();
    QCOMPARE(dlg->findChild<QComboBox*>("fpsCB")->currentIndex(), -1);
    QCOMPARE(dlg->findChild<QComboBox*>("saveCB")->currentText(), QString("1080P"));
    QCOMPARE(dlg->findChild<QComboBox*>("recordCB")->currentIndex(), -1);
    QCOMPARE(dlg->findChild<QLineEdit*>("pathEdit")->text(), QString("/some/where"));
}

void TestSettingDlg::closingWithoutConfirmWritesNothing()
{
    auto dlg = Open();
    dlg->findChild<QComboBox*>("deviceCB")->setCurrentIndex(1);
    dlg->reject();
    QVERIFY(!dlg->IsDeviceChanged());
    QCOMPARE(dlg->GetDeviceIndex(), 0);
    QCOMPARE(Stored("Device"), QString("<absent>"));
    QCOMPARE(Stored("SavePath"), QString("<absent>"));
}

QTEST_MAIN(TestSettingDlg)
#include "tst_settingdlg.moc"
