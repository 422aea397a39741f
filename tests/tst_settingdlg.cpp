#include "app/Globals.h"
#include "panels/SettingDlg.h"
#include "sources/ICamera.h"
#include "sources/IDeviceMgr.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A device list of fixed names; counts Refresh calls.
class NameListDeviceMgr : public IDeviceMgr
{
public:
    explicit NameListDeviceMgr(QList<QByteArray> names)
        : m_names(std::move(names))
    {
    }
    void Refresh() override { ++m_nRefreshes; }
    int GetCount() override { return m_names.size(); }
    const char* GetName(unsigned int nIndex) override
    {
        return nIndex < static_cast<unsigned int>(m_names.size()) ? m_names.at(nIndex).constData() : nullptr;
    }
    int Find(const char* pszName) override
    {
        for (int i = 0; i < m_names.size(); ++i)
            if (m_names.at(i) == QByteArray(pszName))
                return i;
        return -1;
    }
    ICamera* CreateCamera(unsigned int, int) override { return nullptr; }

    int m_nRefreshes = 0;

private:
    QList<QByteArray> m_names;
};

} // namespace

class TestSettingDlg : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void defaultsWithoutConfig();
    void confirmWritesAllKeys();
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

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<NameListDeviceMgr> m_mgr;
};

void TestSettingDlg::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_settings = std::make_unique<QSettings>(m_dir->filePath("config.ini"), QSettings::IniFormat);
    g_pSettings = m_settings.get();
    m_mgr = std::make_unique<NameListDeviceMgr>(QList<QByteArray>{"Cam A", "Cam B"});
    g_pDeviceMgr = m_mgr.get();
}

void TestSettingDlg::cleanup()
{
    g_pDeviceMgr = nullptr;
    g_pSettings = nullptr;
    m_mgr.reset();
    m_settings.reset();
    m_dir.reset();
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
    QCOMPARE(m_mgr->m_nRefreshes, 1);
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
    m_mgr = std::make_unique<NameListDeviceMgr>(QList<QByteArray>{"Twin", "Twin"});
    g_pDeviceMgr = m_mgr.get();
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
        m_mgr = std::make_unique<NameListDeviceMgr>(QList<QByteArray>{});
        g_pDeviceMgr = withManager ? m_mgr.get() : nullptr;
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
