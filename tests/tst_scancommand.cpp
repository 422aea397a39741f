// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// stagora --scan, run the way a user runs it (no display): the demo camera's
// picture or a photo of a page to a searchable PDF, the corners printed, and
// the reasons it stops with exit code 1.
#include "support/PagePhoto.h"
#include "support/ProgramRun.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <array>

namespace {

// Reading a page takes a while on a busy machine.
constexpr int kScanTimeoutMs = 120000;

// Runs the program with this file's own time limit. The environment has no display unless the
// caller passes another, as fails() does to point the language data elsewhere.
ProgramRun Stagora(const QStringList& args, const QProcessEnvironment& env = ProgramRun::WithoutDisplay())
{
    return ProgramRun::Stagora(args, kScanTimeoutMs, env);
}

// The "-" makes pdftotext write to standard output, so the text comes back in strOut and no extra
// file lands in the folder the tests count files in.
QString PdfText(const QString& strPdf)
{
    return ProgramRun::Run(QStringLiteral("pdftotext"), {strPdf, QStringLiteral("-")},
                           QProcessEnvironment::systemEnvironment(), kScanTimeoutMs)
        .strOut;
}

} // namespace

// Qt Test calls a _data slot first and then runs the slot of the same name once for each row. Each
// run makes its own temporary folder, so one row's files cannot satisfy or upset the checks of
// another. The slots share no members; what passes between them goes through the columns of the
// rows.
class TestScanCommand : public QObject
{
    Q_OBJECT
private slots:
    void scansDemoCamera_data();
    void scansDemoCamera();
    void scansPhoto_data();
    void scansPhoto();
    void blankPageWrittenAndNamed();
    void fails_data();
    void fails();
};

void TestScanCommand::scansDemoCamera_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("first camera") << QStringList {"--demo"};
    QTest::newRow("camera by name, English") << QStringList {"--demo", "--device", "Demo Camera", "--ocr-lang", "eng"};
    // The language is joined to its option with "=" here and stands as a separate argument in the
    // row above, so both spellings are covered.
    QTest::newRow("English interface, English text") << QStringList {"--demo", "--lang", "en", "--ocr-lang=eng"};
}

// The rows hold only what differs; --scan and the output path are appended here. The PDF is then
// read back with PdfText(), which shows that the recognised words are in the file as text.
void TestScanCommand::scansDemoCamera()
{
    QFETCH(QStringList, options);
    QTemporaryDir dir;
    const QString strPdf = dir.filePath(QStringLiteral("demo.pdf"));
    const ProgramRun r = Stagora(options + QStringList {QStringLiteral("--scan"), strPdf});
    QVERIFY2(r.nExitCode == 0, qPrintable(r.strErr));
    // The demo picture has no sheet on a desk: the whole picture is the page.
    QVERIFY2(r.strOut.contains(QStringLiteral("corners: 0,0 1280,0 1280,720 0,720 (no page found")),
             qPrintable(r.strOut));
    const QString strText = PdfText(strPdf);
    // The two words are looked for separately, so a line break or odd spacing between them in the
    // extracted text does not matter.
    QVERIFY2(strText.contains(QStringLiteral("Demo")) && strText.contains(QStringLiteral("Camera")),
             qPrintable(strText));
}

void TestScanCommand::scansPhoto_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<double>("turn");
    QTest::addColumn<double>("tilt");
    QTest::newRow("jpg, turned") << QStringLiteral("page.jpg") << 14.0 << 0.0;
    // The name has a character outside ASCII, so the path must survive the command line and the
    // opening of the file as well as the PNG reading.
    QTest::newRow("png, keystoned") << QStringLiteral("页.png") << -5.0 << 18.0;
}

// The photo is made from a printed page, so its true corners and its words are known beforehand.
// The run is checked against both: the corners from standard output, the words from the PDF.
void TestScanCommand::scansPhoto()
{
    QFETCH(QString, fileName);
    QFETCH(double, turn);
    QFETCH(double, tilt);
    QTemporaryDir dir;
    QStringList lines = {QStringLiteral("WORKSHEET SEVEN")};
    lines += PagePhoto::EnglishLines(8, 3);
    PagePhoto::Shot shot;
    shot.picture = QSize(2592, 1944);
    shot.dTurnDegrees = turn;
    shot.dTiltDegrees = tilt;
    shot.eDesk = PagePhoto::Desk::LightWood;
    const PagePhoto photo = PagePhoto::Take(PagePhoto::PrintPage(lines, 16), shot);
    const QString strPhoto = dir.filePath(fileName);
    // With a null format QImage::save goes by the suffix, so the row's file name decides between
    // JPEG and PNG.
    QVERIFY(photo.m_picture.save(strPhoto, nullptr, 92));
    const QString strPdf = dir.filePath(QStringLiteral("scan.pdf"));

    const ProgramRun r = Stagora({QStringLiteral("--scan"), strPdf, QStringLiteral("--from"), strPhoto,
                                  QStringLiteral("--ocr-lang"), QStringLiteral("eng")});
    QVERIFY2(r.nExitCode == 0, qPrintable(r.strErr));
    // The corners printed are the page's.
    const QRegularExpressionMatch match =
        QRegularExpression(
            QStringLiteral("corners: (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+) (-?\\d+),(-?\\d+)\\n"))
            .match(r.strOut);
    // The pattern wants a line break straight after the eighth number. A line that goes on with
    // "(no page found", as for the demo picture, therefore does not match, and the corners must
    // come from a page that was seen.
    QVERIFY2(match.hasMatch(), qPrintable(r.strOut));
    std::array<QPointF, 4> corners;
    // Captures count from 1 and come in x, y pairs: corner 0 is captures 1 and 2, corner 3 is
    // captures 7 and 8.
    for (int i = 0; i < 4; ++i)
        corners[static_cast<size_t>(i)] = QPointF(match.captured(1 + 2 * i).toInt(), match.captured(2 + 2 * i).toInt());
    QVERIFY2(photo.CornerErrorPercent(corners) <= 1.0, qPrintable(r.strOut));
    const QString strText = PdfText(strPdf);
    QVERIFY2(strText.contains(QStringLiteral("WORKSHEET SEVEN")), qPrintable(strText));
    // Just the photo and the PDF may be there. Hidden files are counted too, so a leftover working
    // file would make it three.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

// A sheet with nothing to read is still written, but not called searchable.
void TestScanCommand::blankPageWrittenAndNamed()
{
    QTemporaryDir dir;
    QImage blank(1600, 1200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString strPhoto = dir.filePath(QStringLiteral("blank.png"));
    QVERIFY(blank.save(strPhoto));
    const QString strPdf = dir.filePath(QStringLiteral("blank.pdf"));
    const ProgramRun r = Stagora({QStringLiteral("--scan"), strPdf, QStringLiteral("--from"), strPhoto,
                                  QStringLiteral("--ocr-lang"), QStringLiteral("eng")});
    // A page without text is a success for the exit code; the difference is told only in the
    // printed message.
    QVERIFY2(r.nExitCode == 0, qPrintable(r.strErr));
    QVERIFY2(r.strOut.contains(QStringLiteral("but no text could be read on page 1")), qPrintable(r.strOut));
    QVERIFY2(!r.strOut.contains(QStringLiteral("searchable")), qPrintable(r.strOut));
    QVERIFY(QFileInfo::exists(strPdf));
    // pdftotext ends a page with a form feed, which trimmed() removes as white space. An empty
    // string compares equal to the null QString.
    QCOMPARE(PdfText(strPdf).trimmed(), QString());
}

// In the arguments, %1 stands for the temporary folder, which fails() fills in. The message column
// does two jobs: it must occur in the error output, and when it starts with "option" the expected
// exit code is 2 instead of 1.
void TestScanCommand::fails_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("emptyLanguageData");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such camera") << QStringList {"--device", "No Such Camera", "--scan", "%1/x.pdf"} << false
                                    << "no camera";
    QTest::newRow("no camera by number") << QStringList {"--demo", "--device", "7", "--scan", "%1/x.pdf"} << false
                                         << "no camera named \"7\"";
    QTest::newRow("no picture file") << QStringList {"--scan", "%1/x.pdf", "--from", "%1/missing.jpg"} << false
                                     << "cannot read the picture";
    QTest::newRow("not a picture") << QStringList {"--scan", "%1/x.pdf", "--from", "%1/notes.txt"} << false
                                   << "cannot read the picture";
    // No --ocr-lang is given, so the message also pins the languages taken by default.
    QTest::newRow("no language data") << QStringList {"--demo", "--scan", "%1/x.pdf"} << true
                                      << "no language data for chi_sim, eng";
    // Only the missing language may be named: eng is present, so the text goes from "for" straight
    // to xyz.
    QTest::newRow("unknown language") << QStringList {"--demo", "--scan", "%1/x.pdf", "--ocr-lang", "eng+xyz"} << false
                                      << "no language data for xyz";
    // The underscore of the language code becomes a hyphen in the package name: chi_xyz gives
    // tesseract-ocr-chi-xyz.
    QTest::newRow("missing language, its package named")
        << QStringList {"--demo", "--scan", "%1/x.pdf", "--ocr-lang", "eng+chi_xyz"} << false
        << "to add it: apt install tesseract-ocr-chi-xyz";
    // --lang is the interface language only: text languages through it are
    // refused before anything is read, with the option that takes them.
    QTest::newRow("text languages by --lang")
        << QStringList {"--demo", "--scan", "%1/x.pdf", "--lang", "chi_sim+eng"} << false
        << "option --lang takes zh or en, not 'chi_sim+eng'; give the text languages to read with --ocr-lang";
    // notes.txt is not a picture, so getting this message rather than "cannot read the picture"
    // shows that the option is checked first.
    QTest::newRow("text language by --lang, from a picture")
        << QStringList {"--scan", "%1/x.pdf", "--from", "%1/notes.txt", "--lang", "eng"} << false
        << "option --lang takes zh or en, not 'eng'; give the text languages to read with --ocr-lang";
    QTest::newRow("not a PDF name") << QStringList {"--demo", "--scan", "%1/x.png"} << false << "must end in .pdf";
    QTest::newRow("cannot write") << QStringList {"--demo", "--scan", "%1/no/such/folder/x.pdf"} << false
                                  << "cannot write";
    QTest::newRow("--from without --scan")
        << QStringList {"--from", "%1/notes.txt"} << false << "option --from needs --scan";
    QTest::newRow("--scan with --timelapse")
        << QStringList {"--demo", "--scan", "%1/x.pdf", "--timelapse", "%1/t.avi", "--every", "1", "--for", "2"}
        << false << "option --scan cannot be combined";
}

void TestScanCommand::fails()
{
    QFETCH(QStringList, args);
    QFETCH(bool, emptyLanguageData);
    QFETCH(QString, message);
    QTemporaryDir dir, data;
    {
        // The inner block closes the file, and so writes its text out, before the program is
        // started.
        QFile notes(dir.filePath(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("not a picture\n");
    }
    // Arguments without %1 pass through unchanged, so the replacement can run over the whole list.
    for (QString& a : args)
        a.replace(QStringLiteral("%1"), dir.path());
    QProcessEnvironment env = ProgramRun::WithoutDisplay();
    // The second temporary folder stays empty, so Tesseract's data path leads to a place without
    // any language.
    if (emptyLanguageData)
        env.insert(QStringLiteral("TESSDATA_PREFIX"), data.path());
    const ProgramRun r = Stagora(args, env);
    // A command line that cannot be used ends with 2, a scan that cannot be done with 1.
    QVERIFY2(r.nExitCode == (message.startsWith(QLatin1String("option")) ? 2 : 1), qPrintable(r.strErr));
    QVERIFY2(r.strErr.contains(message), qPrintable(r.strErr));
    // Nothing but the test's own file is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList {QStringLiteral("notes.txt")});
}

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included below
// it.
QTEST_MAIN(TestScanCommand)
#include "tst_scancommand.moc"
