#include "app/DeviceCommands.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"

#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

// --grab in-process, against scripted cameras.
class TestDeviceCommands : public QObject
{
    Q_OBJECT
private slots:
    void grabWritesThePicture();
    void grabPassesOverPictureLargerThanItsBuffer_data();
    void grabPassesOverPictureLargerThanItsBuffer();
};

void TestDeviceCommands::grabWritesThePicture()
{
    ScriptedDeviceMgr mgr;
    mgr.AddDevice("Cam");
    mgr.SetFactory([](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        pCamera->SetFrame(32, 24, qRgb(200, 100, 50));
        return pCamera;
    });
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("shot.png"));
    QString strError;
    QVERIFY2(DeviceCommands(mgr).Grab("Cam", strFile, 1000, &strError), qPrintable(strError));
    const QImage written(strFile);
    QCOMPARE(written.size(), QSize(32, 24));
    QCOMPARE(written.pixel(31, 23), qRgb(200, 100, 50));
    QVERIFY(!mgr.LastCamera()->IsLocked());
}

void TestDeviceCommands::grabPassesOverPictureLargerThanItsBuffer_data()
{
    QTest::addColumn<QSize>("reported");
    QTest::newRow("ten times the rows") << QSize(32, 240);
    QTest::newRow("one row more") << QSize(32, 25);
    QTest::newRow("row bytes overflow int") << QSize(1 << 16, 1 << 15);
}

void TestDeviceCommands::grabPassesOverPictureLargerThanItsBuffer()
{
    QFETCH(QSize, reported);
    ScriptedDeviceMgr mgr;
    mgr.AddDevice("Cam");
    mgr.SetFactory([reported](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        pCamera->SetFrame(32, 24, qRgb(200, 100, 50));
        pCamera->SetReportedSize(reported);
        return pCamera;
    });
    QTemporaryDir dir;
    const QString strFile = dir.filePath(QStringLiteral("shot.png"));
    QString strError;
    QVERIFY(!DeviceCommands(mgr).Grab("Cam", strFile, 100, &strError));
    QVERIFY2(strError.contains(QStringLiteral("no picture")), qPrintable(strError));
    QVERIFY(!QFileInfo::exists(strFile));
    ScriptedCamera* pCamera = mgr.LastCamera();
    QVERIFY(pCamera->SuccessfulLocks() > 0);
    QCOMPARE(pCamera->UnlockCalls(), pCamera->SuccessfulLocks());
    QCOMPARE(pCamera->ProtocolErrors(), 0);
}

QTEST_MAIN(TestDeviceCommands)
#include "tst_devicecommands.moc"
