// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Sizes, rates, folders and file names of snapshots and recordings.
#include "view/CaptureRules.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestCaptureRules : public QObject
{
    Q_OBJECT

private slots:
    void frameRate_data();
    void frameRate();
    void recordFormat_data();
    void recordFormat();
    void snapshotSize_data();
    void snapshotSize();
    void fileNamesNeverCollide_data();
    void fileNamesNeverCollide();
};

void TestCaptureRules::frameRate_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("rate");
    QTest::newRow("0") << 0 << 10;
    QTest::newRow("1") << 1 << 16;
    QTest::newRow("2") << 2 << 20;
    QTest::newRow("3") << 3 << 25;
    QTest::newRow("4, hand-edited") << 4 << 20;
    QTest::newRow("-1, hand-edited") << -1 << 20;
    QTest::newRow("1000, hand-edited") << 1000 << 20;
}

void TestCaptureRules::frameRate()
{
    QFETCH(int, fps);
    QFETCH(int, rate);
    QCOMPARE(CaptureRules::FrameRate(fps), rate);
}

void TestCaptureRules::recordFormat_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("output");
    QTest::addColumn<int>("bitRate");
    QTest::newRow("720p") << 0 << QSize(640, 480) << QSize(1280, 720) << 1024;
    QTest::newRow("1080p from a small camera") << 1 << QSize(640, 480) << QSize(1920, 1080) << 3072;
    QTest::newRow("camera size, VGA camera") << 2 << QSize(640, 480) << QSize(640, 480) << 2048;
    QTest::newRow("camera size, 1080p camera") << 2 << QSize(1920, 1080) << QSize(1280, 720) << 2048;
    QTest::newRow("camera size, wide but short") << 2 << QSize(1920, 600) << QSize(1920, 600) << 2048;
    QTest::newRow("camera size, no frame yet") << 2 << QSize(0, 0) << QSize(0, 0) << 2048;
    QTest::newRow("hand-edited 7") << 7 << QSize(1600, 1200) << QSize(1280, 720) << 2048;
}

void TestCaptureRules::recordFormat()
{
    QFETCH(int, resolution);
    QFETCH(QSize, frame);
    QFETCH(QSize, output);
    QFETCH(int, bitRate);
    const CaptureRules::RecordFormat format =
        CaptureRules::RecordFormatFor(resolution, frame.width(), frame.height());
    QCOMPARE(QSize(format.nWidth, format.nHeight), output);
    QCOMPARE(format.nBitRate, bitRate);
}

void TestCaptureRules::snapshotSize_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QSize>("size");
    QTest::newRow("0") << 0 << QSize(1920, 1080);
    QTest::newRow("1") << 1 << QSize(1600, 1200);
    QTest::newRow("2") << 2 << QSize(2592, 1544);
    QTest::newRow("5: none") << 5 << QSize();
    QTest::newRow("-1: none") << -1 << QSize();
}

void TestCaptureRules::snapshotSize()
{
    QFETCH(int, resolution);
    QFETCH(QSize, size);
    QCOMPARE(CaptureRules::SnapshotSize(resolution), size);
}

void TestCaptureRules::fileNamesNeverCollide_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << QStringList() << QStringLiteral("20261215-093005.jpg");
    QTest::newRow("taken once") << QStringList{QStringLiteral("20261215-093005.jpg")}
                                << QStringLiteral("20261215-093005-2.jpg");
    QTest::newRow("taken twice")
        << QStringList{QStringLiteral("20261215-093005.jpg"), QStringLiteral("20261215-093005-2.jpg")}
        << QStringLiteral("20261215-093005-3.jpg");
    QTest::newRow("other suffix does not count")
        << QStringList{QStringLiteral("20261215-093005.avi")} << QStringLiteral("20261215-093005.jpg");
    QTest::newRow("a folder of that name counts")
        << QStringList{QStringLiteral("20261215-093005.jpg/")} << QStringLiteral("20261215-093005-2.jpg");
}

void TestCaptureRules::fileNamesNeverCollide()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& name : existing) {
        if (name.endsWith(QLatin1Char('/'))) {
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
        } else {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
    }
    const QDateTime time(QDate(2026, 12, 15), QTime(9, 30, 5));
    const QString suffix = expected.mid(expected.lastIndexOf(QLatin1Char('.')));
    QCOMPARE(CaptureRules::FreeFileName(dir.path() + QLatin1Char('/'), time, suffix),
             dir.path() + QLatin1Char('/') + expected);
}

QTEST_GUILESS_MAIN(TestCaptureRules)
#include "tst_capturerules.moc"
