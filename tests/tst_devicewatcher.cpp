// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/DeviceWatcher.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// The device-node watcher on a folder of its own, standing in for /dev.
class TestDeviceWatcher : public QObject
{
    Q_OBJECT
private slots:
    void signalsVideoNodes_data();
    void signalsVideoNodes();
};

namespace {

// Creates the file empty, or empties an existing one; it is closed again when the QFile goes out
// of scope.
bool Touch(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly);
}

} // namespace

void TestDeviceWatcher::signalsVideoNodes_data()
{
    // The first word is what to do, the others are the file names it is done to.
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("signals");
    QTest::newRow("camera plugged in") << "create video3" << 1;
    QTest::newRow("camera unplugged") << "remove video0" << 1;
    QTest::newRow("udev sets the mode of a new node") << "chmod video0" << 1;
    QTest::newRow("a burst of nodes: one signal") << "create video3 video4 video5 video6" << 1;
    QTest::newRow("other devices are not cameras") << "create ttyUSB0 sda1" << 0;
}

void TestDeviceWatcher::signalsVideoNodes()
{
    QFETCH(QString, action);
    QTemporaryDir dir;
    // Made before the watcher starts, so that its creation is not counted and the remove and chmod
    // rows have a node to act on.
    QVERIFY(Touch(dir.filePath("video0")));
    DeviceWatcher watcher(dir.path());
    QVERIFY(watcher.IsWatching());
    QSignalSpy spy(&watcher, &DeviceWatcher::DevicesChanged);

    const QStringList words = action.split(' ');
    for (const QString& name : words.mid(1)) {
        const QString strPath = dir.filePath(name);
        if (words[0] == "create")
            QVERIFY(Touch(strPath));
        else if (words[0] == "remove")
            QVERIFY(QFile::remove(strPath));
        else
            QVERIFY(QFile::setPermissions(strPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    }
    // A fixed wait that keeps the event loop running, so notifications arrive and the settle time
    // can run out. Stopping at the first signal would miss a second one in the burst row, and the
    // row expecting none needs the full time too.
    QTest::qWait(DeviceWatcher::kSettleMs * 3);
    QTEST(int(spy.count()), "signals");
}

QTEST_GUILESS_MAIN(TestDeviceWatcher)
#include "tst_devicewatcher.moc"
