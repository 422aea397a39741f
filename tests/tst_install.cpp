// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// "cmake --install" into a temporary DESTDIR: every expected file and nothing
// else, the menu entry and AppStream metadata pass their validators, the
// manual page carries the --help text, and the installed program runs and
// finds its relay plug-in in the installed plug-in folder.
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kAppId = QStringLiteral(STAGORA_APP_ID);
const int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

// Runs a program to its end; false (and the output in *pOutput) when it
// cannot start, crashes, times out or exits non-zero.
bool Run(const QString& strProgram, const QStringList& args, QString* pOutput,
         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(env);
    // Error output goes into the same text as normal output, so a failed check can print the
    // reason the program gave.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(strProgram, args);
    // This is also false when the program never started. Whatever was written up to the time limit
    // is read before the kill, so the caller still sees it.
    const bool bFinished = process.waitForFinished(60000);
    *pOutput = QString::fromLocal8Bit(process.readAll());
    if (!bFinished)
        process.kill();
    // The exit code means something only after a normal exit, so the exit status is tested first.
    return bFinished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Every installed file, relative to the prefix.
QStringList ExpectedFiles()
{
    // The one list behind both expectedFiles() and nothingElse(): a newly installed file has to be
    // added here or nothingElse() fails. With the nine icon sizes it comes to 17 files.
    QStringList lst {"bin/stagora",
                     "lib/stagora/libUsbRelay.so",
                     "share/stagora/translations/Veltrano_en.qm",
                     "share/applications/" + kAppId + ".desktop",
                     "share/metainfo/" + kAppId + ".metainfo.xml",
                     "share/icons/hicolor/scalable/apps/" + kAppId + ".svg",
                     "share/man/man1/stagora.1.gz",
                     "share/doc/stagora/copyright"};
    // arg() fills both %1 places at once, so 16 gives "16x16".
    for (int nSize : kIconSizes)
        lst << QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(nSize) + kAppId + ".png";
    return lst;
}

} // namespace

// initTestCase() installs once and the tests then share that tree, running in the order declared
// here. They must not write below m_root, or the result would depend on that order; files made by
// the installed program go to m_home.
class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void expectedFiles_data();
    void expectedFiles();
    void nothingElse();
    void iconSizes();
    void validators_data();
    void validators();
    void metadataNamesThisRelease();
    void manualPageIsTheHelpText();
    void installedProgramRuns();
    void installedProgramLoadsTheInstalledPlugin();

private:
    // Maps a path relative to the prefix to its place on disk: "bin/stagora" becomes
    // usr/bin/stagora below m_root.
    QString Installed(const QString& strRelative) const
    {
        return m_root.filePath(QStringLiteral("usr/") + strRelative);
    }
    QProcessEnvironment ProgramEnvironment() const;

    QTemporaryDir m_root;
    QTemporaryDir m_home;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_root.isValid() && m_home.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // CMake puts DESTDIR in front of the prefix, so "/usr" ends up as m_root/usr and the machine's
    // own /usr is not touched.
    env.insert(QStringLiteral("DESTDIR"), m_root.path());
    QString strOutput;
    // CMAKE_COMMAND lets the caller choose the cmake to use; otherwise the one on the PATH is
    // taken. If this step fails, Qt Test runs none of the test functions.
    QVERIFY2(Run(qEnvironmentVariable("CMAKE_COMMAND", QStringLiteral("cmake")),
                 {QStringLiteral("--install"), TestSupport::BinaryPath(QString()), QStringLiteral("--prefix"),
                  QStringLiteral("/usr")},
                 &strOutput, env),
             qPrintable(strOutput));
}

QProcessEnvironment TestInstall::ProgramEnvironment() const
{
    // HOME alone would not keep the user's settings out: a set XDG_CONFIG_HOME takes precedence
    // over it, so that is removed too. The offscreen platform lets the program start without a
    // display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

void TestInstall::expectedFiles_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& strFile : ExpectedFiles())
        QTest::newRow(qPrintable(strFile)) << strFile;
}

void TestInstall::expectedFiles()
{
    QFETCH(QString, file);
    const QFileInfo info(Installed(file));
    QVERIFY2(info.isFile(), qPrintable(file));
    QVERIFY(info.size() > 0);
    // Compared both ways: the program must be executable, and the plug-in, icons and texts must
    // not be.
    QCOMPARE(info.isExecutable(), file.startsWith(QLatin1String("bin/")));
}

// Test programs, the loopback relay and the phone simulator stay out.
void TestInstall::nothingElse()
{
    QStringList lstFound;
    QDirIterator it(m_root.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // Paths are taken relative to usr, so a file installed outside the prefix shows up with a
    // leading "../" and fails the comparison. Hidden files are counted as well.
    while (it.hasNext())
        lstFound << QDir(m_root.filePath(QStringLiteral("usr"))).relativeFilePath(it.next());
    QStringList lstExpected = ExpectedFiles();
    // The directory iterator promises no order, so both lists are sorted before they are compared.
    lstExpected.sort();
    lstFound.sort();
    QCOMPARE(lstFound, lstExpected);
}

void TestInstall::iconSizes()
{
    for (int nSize : kIconSizes) {
        // The size in the folder name must be the real pixel size of the picture inside it.
        const QImage image(Installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/").arg(nSize) + kAppId + ".png"));
        QCOMPARE(image.size(), QSize(nSize, nSize));
        QVERIFY(image.hasAlphaChannel());
    }
}

void TestInstall::validators_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("file");
    QTest::newRow("desktop-file-validate")
        << "desktop-file-validate" << QStringList() << "share/applications/" + kAppId + ".desktop";
    QTest::newRow("appstreamcli validate")
        << "appstreamcli" << QStringList {"validate", "--no-net"} << "share/metainfo/" + kAppId + ".metainfo.xml";
}

void TestInstall::validators()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, args);
    QFETCH(QString, file);
    const QString strTool = QStandardPaths::findExecutable(tool);
    // A validator that is not installed fails the test instead of skipping it, so the check cannot
    // drop out unnoticed.
    QVERIFY2(!strTool.isEmpty(), qPrintable(tool + " is missing (bash scripts/setup.sh installs it)"));
    QString strOutput;
    QVERIFY2(Run(strTool, args << Installed(file), &strOutput), qPrintable(strOutput));
}

void TestInstall::metadataNamesThisRelease()
{
    QFile metainfo(Installed("share/metainfo/" + kAppId + ".metainfo.xml"));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    const QString strMeta = QString::fromUtf8(metainfo.readAll());
    QVERIFY(strMeta.contains(QStringLiteral("<release version=\"" STAGORA_VERSION "\"")));
    QVERIFY(strMeta.contains("<launchable type=\"desktop-id\">" + kAppId + ".desktop</launchable>"));

    QFile desktop(Installed("share/applications/" + kAppId + ".desktop"));
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    // Whole lines are compared, so "Exec=stagora" followed by further arguments would not pass.
    const QStringList lstLines = QString::fromUtf8(desktop.readAll()).split(QLatin1Char('\n'));
    QVERIFY(lstLines.contains(QStringLiteral("Exec=stagora")));
    QVERIFY(lstLines.contains("Icon=" + kAppId));
    QVERIFY(lstLines.contains(QStringLiteral("Categories=AudioVideo;Video;Education;")));
}

// Every option and the environment variable of --help are in the page.
void TestInstall::manualPageIsTheHelpText()
{
    QString strHelp;
    QVERIFY(Run(Installed("bin/stagora"), {QStringLiteral("--help")}, &strHelp, ProgramEnvironment()));
    QString strPage;
    QVERIFY(Run(QStringLiteral("gzip"), {QStringLiteral("-dc"), Installed("share/man/man1/stagora.1.gz")}, &strPage));
    QVERIFY(strPage.startsWith(QLatin1String(".\\\" DO NOT MODIFY THIS FILE!"))
            || strPage.contains(QLatin1String(".TH STAGORA")));
    // Required whichever half of the check above matched: the generator's banner alone is not
    // enough.
    QVERIFY(strPage.contains(QLatin1String(".TH STAGORA \"1\"")));
    int nOptions = 0;
    // Picks the names out of the help text: lines indented by two spaces that start with a long
    // option, or with at least four capitals or underscores for an environment variable.
    const QRegularExpression option(QStringLiteral("^  (--[a-z-]+|[A-Z_]{4,})"));
    for (const QString& strLine : strHelp.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = option.match(strLine);
        if (!match.hasMatch())
            continue;
        ++nOptions;
        QString strName = match.captured(1);
        // The page source writes a hyphen as "\-", so "--list-devices" is looked for as
        // "\-\-list\-devices".
        strName.replace(QLatin1String("-"), QLatin1String("\\-"));
        QVERIFY2(strPage.contains(strName), qPrintable(strName));
    }
    // Without a lower limit the loop would also pass when the help layout changed and the pattern
    // matched nothing.
    QVERIFY(nOptions >= 8);
}

void TestInstall::installedProgramRuns()
{
    QString strOutput;
    QVERIFY2(Run(Installed("bin/stagora"), {QStringLiteral("--version")}, &strOutput, ProgramEnvironment()),
             qPrintable(strOutput));
    // The whole output is compared, and it includes the error channel, so a stray warning at
    // start-up fails here too.
    QCOMPARE(strOutput, QStringLiteral("Stagora " STAGORA_VERSION "\n"));
    const QString strShot = m_home.filePath(QStringLiteral("shot.png"));
    QVERIFY2(Run(Installed("bin/stagora"), {QStringLiteral("--demo"), QStringLiteral("--grab"), strShot}, &strOutput,
                 ProgramEnvironment()),
             qPrintable(strOutput));
    QCOMPARE(QImage(strShot).size(), QSize(1280, 720));
    // Nothing written beside the installed program.
    QCOMPARE(QDir(Installed("bin")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList {"stagora"});
}

// With a stand-in adb that lists a phone, the installed adb relay (found in
// lib/stagora, not next to the program) puts the phone on the list.
void TestInstall::installedProgramLoadsTheInstalledPlugin()
{
    QTemporaryDir adbDir;
    QVERIFY(QFile::copy(TestSupport::SourcePath("tests/adb-standin/adb"), adbDir.filePath("adb")));
    QVERIFY(QFile(adbDir.filePath("adb"))
                .setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::WriteOwner));
    QFile devices(adbDir.filePath("devices"));
    QVERIFY(devices.open(QIODevice::WriteOnly));
    devices.write("PHONE0001\tdevice\n");
    devices.close();
    QProcessEnvironment env = ProgramEnvironment();
    // The PATH holds nothing but this folder, so an adb installed on the machine cannot be picked
    // up. The program itself is started by its full path and does not need the PATH.
    env.insert(QStringLiteral("PATH"), adbDir.path());
    QString strOutput;
    QVERIFY2(
        Run(Installed("bin/stagora"), {QStringLiteral("--demo"), QStringLiteral("--list-devices")}, &strOutput, env),
        qPrintable(strOutput));
    // The phone has to appear in addition to the demo camera, not in its place.
    QVERIFY2(strOutput.contains(QLatin1String("Demo Camera")), qPrintable(strOutput));
    QVERIFY2(strOutput.contains(QLatin1String("[USB Device]")), qPrintable(strOutput));
}

QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"
