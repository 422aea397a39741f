// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/CommandLine.h"

#include <QProcess>
#include <QtTest>

#include "support/TestSupport.h"

// Tests the command line at two levels. The first three tests hand argument lists to
// CommandLine::Parse inside this process and read back either the fields it filled or its
// ErrorText. The last one starts the real program as a child process and checks its exit code and
// what it prints, which also covers how the program reports a rejected command line or a missing
// display. Every test takes its cases from the _data slot of the same name, one run for each row,
// and builds a new CommandLine or process each time, so no row depends on another.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parses_data();
    void parses();
    void language_data();
    void language();
    void rejects_data();
    void rejects();
    void programHelpAndVersion_data();
    void programHelpAndVersion();
};

void TestCommandLine::parses_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("list");
    QTest::addColumn<bool>("demo");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("grab");

    QTest::newRow("none") << QStringList {} << false << false << false << QString() << QString();
    QTest::newRow("help") << QStringList {"--help"} << true << false << false << QString() << QString();
    QTest::newRow("list demo") << QStringList {"--demo", "--list-devices"} << false << true << true << QString()
                               << QString();
    QTest::newRow("device with space") << QStringList {"--device", "[USB Device]"} << false << false << false
                                       << QString("[USB Device]") << QString();
    QTest::newRow("device=") << QStringList {"--device=Demo Camera"} << false << false << false
                             << QString("Demo Camera") << QString();
    // The value may hold a space because each list entry is one argument already; no shell splits
    // or quotes it.
    QTest::newRow("grab") << QStringList {"--demo", "--device", "Demo Camera", "--grab", "shot.png"} << false << false
                          << true << QString("Demo Camera") << QString("shot.png");
    // An option meant for Qt must not be rejected as unknown, nor may its value "offscreen" end up
    // as a device or file name.
    QTest::newRow("qt platform option kept apart")
        << QStringList {"-platform", "offscreen", "--demo"} << false << false << true << QString() << QString();
}

void TestCommandLine::parses()
{
    QFETCH(QStringList, args);
    // The program's name goes first, as in QCoreApplication::arguments(), so the rows list only
    // what follows it.
    args.prepend("stagora");
    CommandLine cmd;
    // On failure the parser's own message is printed, which tells which argument it refused.
    QVERIFY2(cmd.Parse(args), qPrintable(cmd.ErrorText()));
    // QTEST compares with the named column of the current row directly, so these columns need no
    // QFETCH. The type of the field has to be the type of the column.
    QTEST(cmd.m_bHelp, "help");
    QTEST(cmd.m_bListDevices, "list");
    QTEST(cmd.m_bDemo, "demo");
    QTEST(cmd.m_strDevice, "device");
    QTEST(cmd.m_strGrabFile, "grab");
}

void TestCommandLine::language_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("ocrLang");
    // An option that was not given leaves its field empty. A null and an empty QString compare
    // equal, so these rows do not tell the two apart.
    QTest::newRow("not given") << QStringList {"--demo"} << QString() << QString();
    QTest::newRow("--lang zh") << QStringList {"--lang", "zh", "--demo"} << QString("zh") << QString();
    QTest::newRow("--lang=en") << QStringList {"--lang=en"} << QString("en") << QString();
    // Capitals are accepted and stored as typed; whoever reads m_strLang has to cope with both
    // "EN" and "en".
    QTest::newRow("capitals") << QStringList {"--lang", "EN"} << QString("EN") << QString();
    // While scanning, --lang is still the interface and --ocr-lang the text.
    QTest::newRow("--lang en with --scan")
        << QStringList {"--scan", "x.pdf", "--lang", "en"} << QString("en") << QString();
    QTest::newRow("--ocr-lang") << QStringList {"--scan", "x.pdf", "--ocr-lang", "eng"} << QString() << QString("eng");
    QTest::newRow("--ocr-lang= and --lang=") << QStringList {"--scan=x.pdf", "--ocr-lang=chi_sim+eng", "--lang=zh"}
                                             << QString("zh") << QString("chi_sim+eng");
}

void TestCommandLine::language()
{
    QFETCH(QStringList, args);
    args.prepend("stagora");
    CommandLine cmd;
    QVERIFY2(cmd.Parse(args), qPrintable(cmd.ErrorText()));
    QTEST(cmd.m_strLang, "lang");
    QTEST(cmd.m_strOcrLang, "ocrLang");
}

void TestCommandLine::rejects_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown") << QStringList {"--frobnicate"} << QString("unknown option: --frobnicate");
    QTest::newRow("device without name") << QStringList {"--device"} << QString("option --device needs a value");
    QTest::newRow("grab without file") << QStringList {"--demo", "--grab"} << QString("option --grab needs a value");
    // For --grab and --device an empty value counts as a missing one, in both the "=" and the
    // two-argument spelling.
    QTest::newRow("grab= empty") << QStringList {"--demo", "--grab="} << QString("option --grab needs a value");
    QTest::newRow("grab empty") << QStringList {"--demo", "--grab", ""} << QString("option --grab needs a value");
    QTest::newRow("device= empty") << QStringList {"--device="} << QString("option --device needs a value");
    QTest::newRow("device empty") << QStringList {"--device", ""} << QString("option --device needs a value");
    // Both spellings count as the same option, so mixing them is still a repetition and the second
    // value does not silently win.
    QTest::newRow("grab twice") << QStringList {"--grab", "a.png", "--grab=b.png"}
                                << QString("option --grab given twice");
    QTest::newRow("device twice") << QStringList {"--device", "A", "--device", "B"}
                                  << QString("option --device given twice");
    QTest::newRow("lang without value") << QStringList {"--lang"} << QString("option --lang needs a value");
    QTest::newRow("unknown language") << QStringList {"--lang", "fr"}
                                      << QString("option --lang takes zh or en, not 'fr'");
    // Unlike --grab= and --device=, an empty --lang= is reported as a wrong value; only a --lang
    // with nothing after it "needs a value".
    QTest::newRow("empty language") << QStringList {"--lang="} << QString("option --lang takes zh or en, not ''");
    // The text languages through --lang, as it once was while scanning.
    QTest::newRow("text languages by --lang")
        << QStringList {"--scan", "x.pdf", "--lang", "chi_sim+eng"}
        << QString("option --lang takes zh or en, not 'chi_sim+eng'; give the text languages to read with "
                   "--ocr-lang (for example --ocr-lang chi_sim+eng)");
    // Here --lang comes before --scan and the longer message is still expected, so the hint about
    // --ocr-lang cannot be decided until the whole line has been read.
    QTest::newRow("text language by --lang=")
        << QStringList {"--lang=eng", "--scan=x.pdf"}
        << QString("option --lang takes zh or en, not 'eng'; give the text languages to read with "
                   "--ocr-lang (for example --ocr-lang chi_sim+eng)");
    QTest::newRow("--ocr-lang without --scan")
        << QStringList {"--ocr-lang", "eng"} << QString("option --ocr-lang needs --scan FILE.pdf");
    QTest::newRow("--ocr-lang without value")
        << QStringList {"--scan", "x.pdf", "--ocr-lang"} << QString("option --ocr-lang needs a value");
    QTest::newRow("--ocr-lang twice") << QStringList {"--scan", "x.pdf", "--ocr-lang", "eng", "--ocr-lang=chi_sim"}
                                      << QString("option --ocr-lang given twice");
}

void TestCommandLine::rejects()
{
    QFETCH(QStringList, args);
    args.prepend("stagora");
    CommandLine cmd;
    QVERIFY(!cmd.Parse(args));
    // The complete text is compared, so a change of wording in the parser has to be repeated in
    // the table.
    QTEST(cmd.ErrorText(), "message");
}

void TestCommandLine::programHelpAndVersion_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutContains");
    QTest::addColumn<QString>("stderrContains");
    QTest::addColumn<QString>("display"); // the DISPLAY it runs with, empty: none
    // Exit code 0 stands for help and version, 2 for a rejected command line and 1 for a window
    // that could not be opened. A column left as QString() puts no condition on that output,
    // because every text contains the empty one.
    QTest::newRow("help") << QStringList {"--help"} << 0 << QString("--list-devices") << QString() << QString();
    // The two literals are joined at compile time, so STAGORA_VERSION has to be defined as a
    // quoted string.
    QTest::newRow("version") << QStringList {"--version"} << 0 << QString("Stagora " STAGORA_VERSION) << QString()
                             << QString();
    QTest::newRow("bad option") << QStringList {"--nope"} << 2 << QString() << QString("unknown option: --nope")
                                << QString();
    QTest::newRow("empty grab file") << QStringList {"--demo", "--grab="} << 2 << QString()
                                     << QString("option --grab needs a value") << QString();
    QTest::newRow("grab twice") << QStringList {"--demo", "--grab", "a.png", "--grab", "b.png"} << 2 << QString()
                                << QString("option --grab given twice") << QString();
    // The window without a display: one line, no abort.
    QTest::newRow("window without display")
        << QStringList {"--demo"} << 1 << QString()
        << QString("stagora: cannot open the window: no display (DISPLAY is not set)") << QString();
    // This row relies on no X server running as display 97 on the test machine.
    QTest::newRow("window, display not running")
        << QStringList {"--demo"} << 1 << QString()
        << QString("stagora: cannot open the window: no display (nothing answers on DISPLAY=:97)") << QString(":97");
    // The arguments repeat the first row because a row can look for only one piece of text in each
    // stream.
    QTest::newRow("help names the language option and variable")
        << QStringList {"--help"} << 0 << QString("STAGORA_LANG") << QString() << QString();
    QTest::newRow("bad language") << QStringList {"--lang", "de"} << 2 << QString() << QString("takes zh or en")
                                  << QString();
    QTest::newRow("help names the text language option")
        << QStringList {"--help"} << 0 << QString("--ocr-lang LANGS") << QString() << QString();
    QTest::newRow("text languages by --lang while scanning")
        << QStringList {"--demo", "--scan", "x.pdf", "--lang", "chi_sim+eng"} << 2 << QString()
        << QString("with --ocr-lang") << QString();
}

void TestCommandLine::programHelpAndVersion()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutContains);
    QFETCH(QString, stderrContains);
    QFETCH(QString, display);

    QProcess p;
    // No display at all: these options must not need one.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited display, or a platform chosen through QT_QPA_PLATFORM, would let the --demo
    // rows open their window and keep running instead of ending with code 1. The rest of the
    // environment is passed on, since the child may need it to start.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    if (!display.isEmpty())
        env.insert("DISPLAY", display);
    p.setProcessEnvironment(env);
    p.start(TestSupport::BinaryPath("stagora"), args);
    // This is false both after 20 seconds and when the program could not be started. Leaving the
    // test then destroys p, which kills a child that is still running.
    QVERIFY(p.waitForFinished(20000));
    // The exit code means something only after a normal exit, so a crash or abort has to be ruled
    // out first.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY(QString::fromLocal8Bit(p.readAllStandardOutput()).contains(stdoutContains));
    QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(stderrContains));
}

// The tests need no window system themselves, since only the child process deals with a display.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
