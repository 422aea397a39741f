// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Sizes, rates, folders and file names of snapshots and recordings.
#include "view/CaptureRules.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks how CaptureRules turns a setting's number, a picture size or a point in time into a frame
// rate, an output size or an unused file name. Each slot ending in _data fills a table, and QtTest
// then calls the slot of the same name without that ending once for each row, so a new case needs
// only a new row. Column names and types must match the QFETCH lines that read them. The tests
// share no state, and only the file name test touches the disk, in a temporary folder.
class TestCaptureRules : public QObject
{
    Q_OBJECT

private slots:
    void frameRate_data();
    void frameRate();
    void recordFormat_data();
    void recordFormat();
    void snapshotBox_data();
    void snapshotBox();
    void fitInBox_data();
    void fitInBox();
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
    // Numbers outside 0 to 3 fall back to 20, the rate of setting 2, whether they are too high or
    // negative.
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
    QTest::addColumn<QSize>("picture"); // the output picture, turned as shown
    QTest::addColumn<QSize>("output");
    QTest::addColumn<int>("bitRate");
    // Settings 0 and 1 scale the picture, up or down, until it touches the box: 640x480 grows by
    // 720/480 = 1.5 to 960x720. Within a setting the bit rate stays the same whatever the picture
    // size.
    QTest::newRow("720P box, 16:9") << 0 << QSize(1920, 1080) << QSize(1280, 720) << 1024;
    QTest::newRow("720P box, 4:3") << 0 << QSize(640, 480) << QSize(960, 720) << 1024;
    QTest::newRow("720P box, 4:3 turned") << 0 << QSize(480, 640) << QSize(540, 720) << 1024;
    QTest::newRow("1080P box, 16:9 enlarged") << 1 << QSize(1280, 720) << QSize(1920, 1080) << 3072;
    QTest::newRow("1080P box, 4:3") << 1 << QSize(1600, 1200) << QSize(1440, 1080) << 3072;
    QTest::newRow("1080P box, 4:3 turned") << 1 << QSize(1200, 1600) << QSize(810, 1080) << 3072;
    QTest::newRow("1080P box, 5:4 gives even sides") << 1 << QSize(1280, 1024) << QSize(1350, 1080) << 3072;
    QTest::newRow("camera size, VGA") << 2 << QSize(640, 480) << QSize(640, 480) << 2048;
    // At camera size an odd side is rounded down, so 479 becomes 478 and not 480.
    QTest::newRow("camera size, odd sides made even") << 2 << QSize(641, 479) << QSize(640, 478) << 2048;
    QTest::newRow("camera size, 1080p") << 2 << QSize(1920, 1080) << QSize(1920, 1080) << 2048;
    // An upright picture is kept although its 1920 rows exceed the 1080 of the box, so the limit
    // cannot be checked against the landscape shape alone.
    QTest::newRow("camera size, 1080p turned") << 2 << QSize(1080, 1920) << QSize(1080, 1920) << 2048;
    QTest::newRow("camera size, 5 MP fitted into 1080P") << 2 << QSize(2592, 1944) << QSize(1440, 1080) << 2048;
    QTest::newRow("camera size, no picture") << 2 << QSize(0, 0) << QSize(0, 0) << 2048;
    // An unknown number takes the camera size and its bit rate of 2048, not one of the two boxes.
    QTest::newRow("hand-edited 7: camera size") << 7 << QSize(800, 600) << QSize(800, 600) << 2048;
}

void TestCaptureRules::recordFormat()
{
    QFETCH(int, resolution);
    QFETCH(QSize, picture);
    QFETCH(QSize, output);
    QFETCH(int, bitRate);
    const CaptureRules::RecordFormat format = CaptureRules::RecordFormatFor(resolution, picture);
    QCOMPARE(QSize(format.nWidth, format.nHeight), output);
    QCOMPARE(format.nBitRate, bitRate);
}

void TestCaptureRules::snapshotBox_data()
{
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QSize>("size");
    QTest::newRow("0: 1080P") << 0 << QSize(1920, 1080);
    QTest::newRow("1: 2M") << 1 << QSize(1600, 1200);
    QTest::newRow("2: 5M") << 2 << QSize(2592, 1944);
    // QSize() is -1x-1 and differs from QSize(0, 0), so "no box" has to come back as a
    // default-built QSize.
    QTest::newRow("5: none") << 5 << QSize();
    QTest::newRow("-1: none") << -1 << QSize();
}

void TestCaptureRules::snapshotBox()
{
    QFETCH(int, resolution);
    QFETCH(QSize, size);
    QCOMPARE(CaptureRules::SnapshotBox(resolution), size);
}

void TestCaptureRules::fitInBox_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<bool>("even");
    QTest::addColumn<QSize>("fitted");
    QTest::newRow("16:9 in 2M") << QSize(1920, 1080) << QSize(1600, 1200) << false << QSize(1600, 900);
    QTest::newRow("4:3 in 1080P") << QSize(1600, 1200) << QSize(1920, 1080) << false << QSize(1440, 1080);
    QTest::newRow("4:3 turned in 2M") << QSize(1200, 1600) << QSize(1600, 1200) << false << QSize(900, 1200);
    QTest::newRow("16:9 in 5M") << QSize(1920, 1080) << QSize(2592, 1944) << false << QSize(2592, 1458);
    QTest::newRow("4:3 enlarged to 5M") << QSize(320, 240) << QSize(2592, 1944) << false << QSize(2592, 1944);
    QTest::newRow("same shape") << QSize(1280, 720) << QSize(1920, 1080) << true << QSize(1920, 1080);
    // The factor is 1600/1000 = 1.6, and 333 * 1.6 = 532.8 rounds to 533.
    QTest::newRow("rounded to the nearest pixel") << QSize(1000, 333) << QSize(1600, 1200) << false << QSize(1600, 533);
    // With even set, 532.8 rows are 266.4 pairs, which round to 266 pairs or 532 rows. Rounding to
    // 533 first and then up to an even number would give 534.
    QTest::newRow("rounded to the nearest pair") << QSize(1000, 333) << QSize(1600, 1200) << true << QSize(1600, 532);
    // One row times 1280/4000 is 0.32 and would round to nothing, so the side is held at 2, the
    // smallest even size.
    QTest::newRow("a sliver keeps two rows") << QSize(4000, 1) << QSize(1280, 720) << true << QSize(1280, 2);
    QTest::newRow("empty picture") << QSize(0, 0) << QSize(1280, 720) << true << QSize(0, 0);
}

void TestCaptureRules::fitInBox()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, box);
    QFETCH(bool, even);
    QFETCH(QSize, fitted);
    QCOMPARE(CaptureRules::FitInBox(picture, box, even), fitted);
}

void TestCaptureRules::fileNamesNeverCollide_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("free") << QStringList() << QStringLiteral("20261215-093005.jpg");
    // The first name has no counter, and the second one starts at 2.
    QTest::newRow("taken once") << QStringList {QStringLiteral("20261215-093005.jpg")}
                                << QStringLiteral("20261215-093005-2.jpg");
    QTest::newRow("taken twice") << QStringList {QStringLiteral("20261215-093005.jpg"),
                                                 QStringLiteral("20261215-093005-2.jpg")}
                                 << QStringLiteral("20261215-093005-3.jpg");
    QTest::newRow("other suffix does not count")
        << QStringList {QStringLiteral("20261215-093005.avi")} << QStringLiteral("20261215-093005.jpg");
    // The slash at the end tells the test body to create a folder instead of a file.
    QTest::newRow("a folder of that name counts")
        << QStringList {QStringLiteral("20261215-093005.jpg/")} << QStringLiteral("20261215-093005-2.jpg");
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
    // A fixed time makes the name predictable, and 9:30:05 also shows that single digits are
    // padded, giving 093005.
    const QDateTime time(QDate(2026, 12, 15), QTime(9, 30, 5));
    // The suffix is cut from the expected name, dot included, so the table needs no column for it:
    // "20261215-093005-2.jpg" gives ".jpg".
    const QString suffix = expected.mid(expected.lastIndexOf(QLatin1Char('.')));
    QCOMPARE(CaptureRules::FreeFileName(dir.path() + QLatin1Char('/'), time, suffix),
             dir.path() + QLatin1Char('/') + expected);
}

QTEST_GUILESS_MAIN(TestCaptureRules)
#include "tst_capturerules.moc"
