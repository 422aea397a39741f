// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/ICamera.h"
#include "sources/IDeviceMgr.h"
#include "support/MessageBoxCatcher.h"
#include "support/ScopedInstalledProgram.h"
#include "support/ScopedSettings.h"
#include "support/ScopedUserHome.h"
#include "support/ScriptedDeviceMgr.h"
#include "support/TinyTmpfs.h"
#include "view/SettingDlg.h"
#include "view/SettingValues.h"
#include "view/ViewRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

// Drives the settings dialog through its widgets, looked up by object name, and then checks what
// it reports and what reached the settings store. QtTest runs init and cleanup around each test
// and each data row, so every run starts with an empty store and two scripted cameras, "Cam A" and
// "Cam B". A test first prepares the store and the device list, then calls Open, works the
// widgets, confirms or rejects, and reads the keys back with Stored. Some tests point m_pStore or
// m_pDeviceMgr at something else; this has to happen before Open, which hands both pointers to the
// dialog.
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
    void handEditedConfigFile_data();
    void handEditedConfigFile();
    void unwritableConfigFileIsSaid_data();
    void unwritableConfigFileIsSaid();
    void closingWithoutConfirmWritesNothing();
    void silentRecordingWithoutMicrophone_data();
    void silentRecordingWithoutMicrophone();
    void listFollowsCamerasComingAndGoing_data();
    void listFollowsCamerasComingAndGoing();

private:
    std::unique_ptr<SettingDlg> Open() { return std::make_unique<SettingDlg>(m_pStore, m_pDeviceMgr); }
    // "<absent>" tells a key that was never written from one stored as an empty text. Numbers and
    // switches come back as text, such as "2" or "false".
    QString Stored(const QString& key) const
    {
        m_pStore->beginGroup("Setting");
        const QString v = m_pStore->value(key, "<absent>").toString();
        // Without this the group would stay open and the next call would look under
        // "Setting/Setting".
        m_pStore->endGroup();
        return v;
    }

    // A fresh device list of these names, made the current one.
    void UseDevices(const QList<QByteArray>& names)
    {
        // This destroys the previous manager, so no dialog opened on it may still be in use. An
        // empty list of names gives a manager without cameras.
        m_mgr = std::make_unique<ScriptedDeviceMgr>();
        for (const QByteArray& name : names)
            m_mgr->AddDevice(name);
        m_pDeviceMgr = m_mgr.get();
    }

    std::unique_ptr<ScopedSettings> m_settings;
    // What the objects under test are given.
    QSettings* m_pStore = nullptr;
    // Does not own the manager, and may be null: that is the case of a dialog without any device
    // manager.
    IDeviceMgr* m_pDeviceMgr = nullptr;
    std::unique_ptr<ScriptedDeviceMgr> m_mgr;
};

void TestSettingDlg::init()
{
    m_settings = std::make_unique<ScopedSettings>();
    m_pStore = m_settings->Settings();
    UseDevices({"Cam A", "Cam B"});
}

void TestSettingDlg::cleanup()
{
    // The borrowed pointer goes first, then the manager it pointed to. Dialogs are locals of the
    // tests and are gone by now; m_pStore is set again by the next init.
    m_pDeviceMgr = nullptr;
    m_mgr.reset();
    m_settings.reset();
}

void TestSettingDlg::defaultsWithoutConfig()
{
    auto dlg = Open();
    // Without a stored folder, a program that is not installed shows its own folder.
    QCOMPARE(dlg->findChild<QLineEdit*>("pathEdit")->text(), QApplication::applicationDirPath());
    QCOMPARE(dlg->findChild<QComboBox*>("fpsCB")->currentText(), QString("20"));
    QCOMPARE(dlg->findChild<QComboBox*>("saveCB")->currentText(), QString("2M"));
    QCOMPARE(dlg->findChild<QComboBox*>("recordCB")->currentText(), QString("1080P"));
    QCOMPARE(dlg->findChild<QComboBox*>("deviceCB")->currentText(), QString("Cam A"));
    QCOMPARE(dlg->GetDeviceIndex(), 0);
    // Opening the dialog looks for cameras exactly once.
    QCOMPARE(m_mgr->RefreshCalls(), 1);
    QVERIFY(!(dlg->windowFlags() & Qt::WindowContextHelpButtonHint));
    QVERIFY(dlg->findChild<QLineEdit*>("pathEdit")->isReadOnly());
}

void TestSettingDlg::confirmWritesAllKeys()
{
    auto dlg = Open();
    QTest::mouseClick(dlg->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    QCOMPARE(dlg->result(), int(QDialog::Accepted));
    // Confirming the camera that was preselected is no change, even though nothing had been stored
    // before.
    QVERIFY(!dlg->IsDeviceChanged());
    QCOMPARE(dlg->GetDeviceIndex(), 0);
    QCOMPARE(Stored("SavePath"), QApplication::applicationDirPath());
    // The boxes are stored by position, not by their text: 2 stands for "20" frames, and 1 for
    // "2M" and for "1080P". Only the camera is stored by name.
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
        m_pStore->setValue("Setting/SavePath", savePath);
    auto dlg = Open();
    auto* pEdit = dlg->findChild<QLineEdit*>("pathEdit");
    // With no folder chosen the box itself stays empty; the folders appear only as placeholder and
    // tooltip, so they cannot be stored by mistake.
    QCOMPARE(pEdit->text(), savePath);
    if (savePath.isEmpty()) {
        QCOMPARE(pEdit->placeholderText(), QString("照片：~/Pictures/Stagora/  录像：~/Videos/Stagora/"));
        // The placeholder shortens the home folder to "~", the tooltip gives the full paths.
        QCOMPARE(
            pEdit->toolTip(),
            QString("照片：%1  录像：%2").arg(home.FilePath("Pictures/Stagora/"), home.FilePath("Videos/Stagora/")));
    }
    dlg->OnClickOkButton();
    // In the row without a folder this expects an empty text and not "<absent>": the key is
    // written, but empty.
    QCOMPARE(Stored("SavePath"), savePath);
}

void TestSettingDlg::choosingAnotherCameraReportsChange()
{
    {
        // The block ends the first dialog before the second one opens, so the second knows only
        // what was stored.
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
    // The change is reported by the dialog in which it was made; a new one starts from the stored
    // camera.
    QVERIFY(!again->IsDeviceChanged());
}

// Cameras are stored by name, so two of the same name cannot be told apart later. Choosing the
// second still counts as a change, because its position differs, but reopening finds the first
// match, position 0.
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
    // Two ways of having no camera: a manager with an empty list, and no manager at all. The
    // dialog must treat both alike.
    for (bool withManager : {true, false}) {
        UseDevices({});
        if (!withManager)
            m_pDeviceMgr = nullptr;
        auto dlg = Open();
        auto* box = dlg->findChild<QComboBox*>("deviceCB");
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->count(), 0);
        QCOMPARE(dlg->GetDeviceIndex(), -1);
        dlg->OnClickOkButton();
        QVERIFY(!dlg->IsDeviceChanged());
        // OK still writes the key, as an empty name.
        QCOMPARE(Stored("Device"), QString(""));
    }
}

void TestSettingDlg::missingStoredCameraPreselectsFirst()
{
    m_pStore->beginGroup("Setting");
    m_pStore->setValue("Device", "Unplugged Cam");
    m_pStore->endGroup();
    auto dlg = Open();
    QCOMPARE(dlg->GetDeviceIndex(), 0);
    dlg->OnClickOkButton();
    // The change is measured against the camera preselected on opening, not against the stored
    // name. "Cam A" therefore replaces "Unplugged Cam" in the store without being reported as a
    // change.
    QVERIFY(!dlg->IsDeviceChanged());
    QCOMPARE(Stored("Device"), QString("Cam A"));
}

void TestSettingDlg::handEditedConfigFile_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("path"); // shown in the folder box
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("record");

    // The escaped bytes are the UTF-8 form of the folder expected in the next column.
    QTest::newRow("UTF-8 folder") << QByteArray(
        "[Setting]\nSavePath=/tmp/\xe8\xaf\xbe\xe4\xbb\xb6/\xe7\xac\xac\xe4\xb8\x80\xe5\x91\xa8\n")
                                  << QString::fromUtf8("/tmp/课件/第一周") << "20"
                                  << "2M"
                                  << "1080P";
    // 99999999999 does not fit a 32-bit int, whose largest value is 2147483647, so the defaults
    // must appear rather than a number cut short.
    QTest::newRow("numbers too large for their field") << QByteArray(
        "[Setting]\nSavePath=/a\nFPS=99999999999\nSaveResolution=99999999999\nRecordResolution=99999999999\n")
                                                       << "/a"
                                                       << "20"
                                                       << "2M"
                                                       << "1080P";
    QTest::newRow("negative") << QByteArray("[Setting]\nSavePath=/a\nFPS=-1\nSaveResolution=-1\nRecordResolution=-1\n")
                              << "/a"
                              << "20"
                              << "2M"
                              << "1080P";
    // 3 is the first position past the end of both resolution lists, as 2 is still accepted in the
    // rows below.
    QTest::newRow("beyond the lists") << QByteArray(
        "[Setting]\nSavePath=/a\nFPS=9\nSaveResolution=3\nRecordResolution=3\n")
                                      << "/a"
                                      << "20"
                                      << "2M"
                                      << "1080P";
    // A fraction and an empty value count as unusable, just like plain text.
    QTest::newRow("not numbers") << QByteArray(
        "[Setting]\nSavePath=/a\nFPS=junk\nSaveResolution=1.5\nRecordResolution=\n")
                                 << "/a"
                                 << "20"
                                 << "2M"
                                 << "1080P";
    // The lowest positions must not be mistaken for "not set": 0 selects "10" and "720P", while 2
    // selects "5M".
    QTest::newRow("valid values") << QByteArray("[Setting]\nSavePath=/a\nFPS=0\nSaveResolution=2\nRecordResolution=0\n")
                                  << "/a"
                                  << "10"
                                  << "5M"
                                  << "720P";
    QTest::newRow("camera size") << QByteArray("[Setting]\nSavePath=/a\nFPS=3\nSaveResolution=0\nRecordResolution=2\n")
                                 << "/a"
                                 << "25"
                                 << "1080P" << QString::fromUtf8("摄像头尺寸");
}

// What the user wrote in config.ini is shown as written (a value the boxes
// do not offer as the default, never an empty box), and OK writes back
// exactly what is shown: the folder as UTF-8, the defaults as numbers.
void TestSettingDlg::handEditedConfigFile()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, path);
    QFETCH(QString, fps);
    QFETCH(QString, save);
    QFETCH(QString, record);
    const QString file = m_settings->FilePath();
    {
        // The block closes the file, so its content is on disk before the settings are opened on
        // it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    // Opened through SettingValues, since the test is about how that reads and writes the file.
    // m_pStore borrows the result until it is put back below.
    std::unique_ptr<QSettings> settings = SettingValues::Open(file);
    m_pStore = settings.get();
    auto dlg = Open();
    QCOMPARE(dlg->findChild<QLineEdit*>("pathEdit")->text(), path);
    QCOMPARE(dlg->findChild<QComboBox*>("fpsCB")->currentText(), fps);
    QCOMPARE(dlg->findChild<QComboBox*>("saveCB")->currentText(), save);
    QCOMPARE(dlg->findChild<QComboBox*>("recordCB")->currentText(), record);
    MessageBoxCatcher warnings;
    dlg->OnClickOkButton();
    QCOMPARE(warnings.Count(), 0);
    // Destroying the QSettings writes pending changes to the file. The dialog lives on without its
    // store, so from here on only its boxes may be read.
    settings.reset();
    m_pStore = m_settings->Settings();

    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    // Looks at the raw bytes, because reading the value back would also succeed if the folder had
    // been stored in escaped form.
    QVERIFY2(written.contains("SavePath=" + path.toUtf8() + "\n"), written.constData());
    std::unique_ptr<QSettings> reread = SettingValues::Open(file);
    reread->beginGroup("Setting");
    QCOMPARE(reread->value("SavePath").toString(), path);
    QCOMPARE(reread->value("FPS").toInt(), dlg->findChild<QComboBox*>("fpsCB")->currentIndex());
    QCOMPARE(reread->value("SaveResolution").toInt(), dlg->findChild<QComboBox*>("saveCB")->currentIndex());
    QCOMPARE(reread->value("RecordResolution").toInt(), dlg->findChild<QComboBox*>("recordCB")->currentIndex());
}

void TestSettingDlg::unwritableConfigFileIsSaid_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("config.ini is a folder") << "folder";
    QTest::newRow("read-only filesystem") << "readonly";
}

// OK on a config.ini that cannot be written says so, once.
void TestSettingDlg::unwritableConfigFileIsSaid()
{
    QFETCH(QString, how);
    // Declared before the settings and the dialog, so it is destroyed after them and the file
    // system outlasts everything that uses it.
    std::unique_ptr<TinyTmpfs> disk;
    QString file = m_settings->Dir() + "/blocked/config.ini";
    if (how == "folder") {
        QVERIFY(QDir().mkpath(file)); // a folder where the file should be
    } else {
        disk = std::make_unique<TinyTmpfs>(256);
        // Where such a file system cannot be set up, the row is skipped with the reason instead of
        // failing.
        if (!disk->IsValid())
            QSKIP(qPrintable(disk->Reason()));
        file = disk->Path() + "/config.ini";
        // Made read-only before the settings are opened, so config.ini never comes to exist there.
        QVERIFY(disk->SetReadOnly(true));
    }
    std::unique_ptr<QSettings> settings = SettingValues::Open(file);
    m_pStore = settings.get();
    auto dlg = Open();
    MessageBoxCatcher warnings;
    dlg->OnClickOkButton();
    // Put back before the checks: a failing one returns at once, and m_pStore would be left
    // pointing at the destroyed local settings.
    m_pStore = m_settings->Settings();
    // Several keys are written on OK, but the user is told only once.
    QCOMPARE(warnings.Count(), 1);
    QVERIFY2(warnings.Texts().first().startsWith(QString::fromUtf8("设置无法保存")),
             qPrintable(warnings.Texts().first()));
    QVERIFY(warnings.Texts().first().contains(file));
}

void TestSettingDlg::closingWithoutConfirmWritesNothing()
{
    auto dlg = Open();
    dlg->findChild<QComboBox*>("deviceCB")->setCurrentIndex(1);
    dlg->reject();
    QVERIFY(!dlg->IsDeviceChanged());
    // The box already stands on the second camera, but a choice counts only once it is confirmed.
    QCOMPARE(dlg->GetDeviceIndex(), 0);
    // Opening the dialog must not store its defaults either.
    QCOMPARE(Stored("Device"), QString("<absent>"));
    QCOMPARE(Stored("SavePath"), QString("<absent>"));
}

void TestSettingDlg::silentRecordingWithoutMicrophone_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: not in config.ini
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("click");
    QTest::addColumn<QString>("written");
    QTest::newRow("off by default, kept") << QVariant() << false << false << "false";
    QTest::newRow("switched on") << QVariant() << false << true << "true";
    QTest::newRow("on, switched off") << QVariant(true) << true << true << "false";
    // QVariant::toBool() takes a text such as "junk" for true, so this row fails if the stored
    // value is simply converted that way.
    QTest::newRow("hand-edited junk is off") << QVariant("junk") << false << false << "false";
}

// "没有麦克风时录制无声视频": shown as stored (off unless set), written on OK.
void TestSettingDlg::silentRecordingWithoutMicrophone()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, shown);
    QFETCH(bool, click);
    QFETCH(QString, written);
    // An invalid variant stands for a key that is not there, so nothing is stored for it.
    if (stored.isValid()) {
        m_pStore->beginGroup("Setting");
        m_pStore->setValue(QLatin1String(ViewRecorder::kSilentKey), stored);
        m_pStore->endGroup();
    }
    auto dlg = Open();
    auto* pBox = dlg->findChild<QCheckBox*>("silentBox");
    QVERIFY(pBox);
    QCOMPARE(pBox->isChecked(), shown);
    if (click)
        pBox->click();
    QTest::mouseClick(dlg->findChild<QPushButton*>("okButton"), Qt::LeftButton);
    // The key is written on every OK, also when the box was left alone: the first row expects
    // "false", not "<absent>".
    QCOMPARE(Stored(QLatin1String(ViewRecorder::kSilentKey)), written);
}

void TestSettingDlg::listFollowsCamerasComingAndGoing_data()
{
    QTest::addColumn<bool>("event");  // a device event (else the dialog's own look once a second)
    QTest::addColumn<bool>("choose"); // the user chose another camera before the list changed
    QTest::newRow("event, another camera chosen") << true << true;
    QTest::newRow("event, nothing chosen") << true << false;
    QTest::newRow("looked at, another camera chosen") << false << true;
}

void TestSettingDlg::listFollowsCamerasComingAndGoing()
{
    QFETCH(bool, event);
    QFETCH(bool, choose);
    UseDevices({"Cam A", "Cam B", "Cam C"});
    m_pStore->beginGroup("Setting");
    // "Cam B" starts at position 1, so removing "Cam A" moves it to 0 and shows whether the dialog
    // follows the camera or the position.
    m_pStore->setValue("Device", "Cam B");
    m_pStore->endGroup();
    auto dlg = Open();
    auto* pBox = dlg->findChild<QComboBox*>("deviceCB");
    QCOMPARE(pBox->currentText(), QString("Cam B"));
    if (choose)
        pBox->setCurrentIndex(2);

    // Cam A unplugged, Cam D plugged in while the dialog is open.
    m_mgr->RemoveDevice(0);
    m_mgr->AddDevice("Cam D");
    // Without the event the test only waits, and the dialog has to notice the change by its own
    // regular look.
    if (event)
        dlg->OnDevicesChanged();
    QStringList shown;
    // The macro evaluates the expression again and again while events are processed, so the lambda
    // has to collect the entries afresh each time.
    QTRY_VERIFY_WITH_TIMEOUT((shown =
                                  [&] {
                                      QStringList lst;
                                      for (int i = 0; i < pBox->count(); ++i)
                                          lst << pBox->itemText(i);
                                      return lst;
                                  }())
                                 == QStringList({"Cam B", "Cam C", "Cam D"}),
                             3 * SettingDlg::kDeviceListIntervalMs);
    // The choice stays on the same camera, wherever it moved.
    QCOMPARE(pBox->currentText(), QString(choose ? "Cam C" : "Cam B"));
    dlg->OnClickOkButton();
    // Positions alone would mislead here. Left alone, "Cam B" moves from 1 to 0 and is no change;
    // the chosen "Cam C" moves from 2 to 1, the very position "Cam B" had on opening, and is one.
    QCOMPARE(dlg->IsDeviceChanged(), choose);
    QCOMPARE(dlg->GetDeviceIndex(), choose ? 1 : 0);
    QCOMPARE(Stored("Device"), QString(choose ? "Cam C" : "Cam B"));
}

QTEST_MAIN(TestSettingDlg)
#include "tst_settingdlg.moc"
