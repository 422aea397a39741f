// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "support/ProgramRun.h"
#include "support/TestSupport.h"

// The built program's windowless jobs, run the way a user runs them: no
// display at all.
class TestGrab : public QObject
{
    Q_OBJECT
private slots:
    void grabsDemoPicture_data();
    void grabsDemoPicture();
    void listsDemoCamera();
    void fails_data();
    void fails();
    void failsWithoutCamera();

private:
    static ProgramRun Run(const QStringList& args) { return ProgramRun::Stagora(args, 60000); }
};

// The magic column holds the first bytes the file must have, so a row checks the format really
// written and not just the file name. The last row asks that an upper-case .JPEG ending still
// gives a JPEG file.
void TestGrab::grabsDemoPicture_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("png") << "shot.png" << QByteArray("\x89PNG");
    QTest::newRow("jpg") << "shot.jpg" << QByteArray("\xFF\xD8\xFF");
    QTest::newRow("JPEG upper case") << "Shot.JPEG" << QByteArray("\xFF\xD8\xFF");
}

void TestGrab::grabsDemoPicture()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, magic);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    const ProgramRun r = Run({"--demo", "--device", "Demo Camera", "--grab", path});
    QVERIFY2(r.nExitCode == 0, qPrintable(r.strErr));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(magic.size()) == magic);
    file.close();
    const QImage image(path);
    QCOMPARE(image.size(), QSize(1280, 720));
    // The test picture: light bar at the top left, black bar at the top right.
    QVERIFY(qGray(image.pixel(10, 10)) > 150);
    // Column 1270 is ten pixels in from the right edge of the 1280 wide picture. The grey limits
    // are loose because JPEG does not keep exact pixel values.
    QVERIFY(qGray(image.pixel(1270, 10)) < 40);
}

void TestGrab::listsDemoCamera()
{
    const ProgramRun r = Run({"--demo", "--list-devices"});
    QCOMPARE(r.nExitCode, 0);
    const QStringList lines = r.strOut.split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    // USB cameras (if any) come first, the demo camera after them.
    QCOMPARE(lines.last(), QString("%1\tDemo Camera").arg(lines.size() - 1));
    // A line is an index counted from 0, a tab and the name: with two USB cameras in front, the
    // demo camera's line starts with 2.
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY(lines[i].startsWith(QString::number(i) + '\t'));
}

void TestGrab::fails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    // fails() puts its temporary folder in place of %1. "Demo" is only the start of "Demo Camera",
    // so this row holds the program to whole names.
    QTest::newRow("unknown camera") << QStringList {"--demo", "--device", "Demo", "--grab", "%1/x.png"}
                                    << "no camera named \"Demo\"";
    QTest::newRow("unknown camera when listing")
        << QStringList {"--demo", "--device", "Nope", "--list-devices"} << "no camera named \"Nope\"";
    QTest::newRow("unsupported file type")
        << QStringList {"--demo", "--grab", "%1/x.bmp"} << "must end in .png, .jpg or .jpeg";
    QTest::newRow("folder does not exist")
        << QStringList {"--demo", "--grab", "%1/no/such/folder/x.png"} << "cannot write";
}

void TestGrab::fails()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    QTemporaryDir dir;
    for (QString& a : args)
        a.replace("%1", dir.path());
    const ProgramRun r = Run(args);
    QVERIFY(r.nExitCode > 0);
    QVERIFY2(r.strErr.contains(message), qPrintable(r.strErr));
    // A refused job must leave no file in the folder, not even an empty or half-written one.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

void TestGrab::failsWithoutCamera()
{
    // Without --demo a real camera could be grabbed, so the test needs a machine that has none.
    // Device nodes are neither regular files nor folders, and QDir lists them only with the System
    // filter.
    if (!QDir("/dev").entryList({"video*"}, QDir::System).isEmpty())
        QSKIP("this machine has video devices");
    QTemporaryDir dir;
    const ProgramRun r = Run({"--grab", dir.filePath("x.png")});
    QCOMPARE(r.nExitCode, 1);
    QVERIFY2(r.strErr.contains("no camera found"), qPrintable(r.strErr));
    QVERIFY(!QFile::exists(dir.filePath("x.png")));
}

QTEST_GUILESS_MAIN(TestGrab)
#include "tst_grab.moc"
