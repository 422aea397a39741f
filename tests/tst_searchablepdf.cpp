// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Photographed pages to a searchable PDF: found, straightened, read by
// Tesseract and written by its PDF renderer; pdftotext and pdfinfo (poppler)
// read the result back.
#include "scanning/OcrLanguages.h"
#include "scanning/PageFinder.h"
#include "scanning/PageStraightener.h"
#include "scanning/ScanPage.h"
#include "scanning/SearchablePdfWriter.h"
#include "support/PagePhoto.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Every poppler check goes through here. A program that cannot start, runs longer than 60 seconds
// or exits with a code other than 0 gives a text such as "<pdfinfo failed: ...>" instead of its
// output, so the caller's comparison fails and can print the reason.
QString Run(const QString& strProgram, const QStringList& args)
{
    QProcess process;
    process.start(strProgram, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(strProgram, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of one page (1-based), white space removed, so that Chinese
// characters read apart still match.
QString PageText(const QString& strPdf, int nPage)
{
    // The same number for -f and -l limits the output to one page, and "-" sends it to standard
    // output, where Run picks it up.
    QString strText =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(nPage), QStringLiteral("-l"),
                                          QString::number(nPage), strPdf, QStringLiteral("-")});
    // This also removes the form feed pdftotext puts after a page, so a page without text gives an
    // exactly empty string. Words run together: "PAGE ALPHA" is found as "PAGEALPHA".
    strText.remove(QRegularExpression(QStringLiteral("\\s")));
    return strText;
}

// A page photographed on the desk, found and straightened as a scan does.
ScanPage PhotographedPage(const QStringList& lines, int nPointSize, const PagePhoto::Shot& shot)
{
    // The quad is found in the same picture that is then straightened, so its corners fit. Nothing
    // is checked here; a page found badly shows up later as words missing from the PDF.
    const PagePhoto photo = PagePhoto::Take(PagePhoto::PrintPage(lines, nPointSize), shot);
    const PageQuad quad = PageFinder::Find(photo.m_picture);
    return ScanPage::FromStraightened(PageStraightener::Straighten(photo.m_picture, quad), PageLook::Document);
}

} // namespace

// Each test builds its own pages, writer and temporary folder, so none depends on another having
// run. Most write a PDF and question it with the poppler tools; the last two check that a Write
// which fails or is cancelled leaves nothing behind.
class TestSearchablePdf : public QObject
{
    Q_OBJECT

private slots:
    void pagesInOrderAndSearchable();
    void chineseAndEnglish();
    void textReadFromOnePictureShownOverAnother();
    void pagesWithoutTextNamed();
    void refusesWithoutWritingAFile_data();
    void refusesWithoutWritingAFile();
    void cancelLeavesNoFile();
};

void TestSearchablePdf::pagesInOrderAndSearchable()
{
    const QStringList markers = {QStringLiteral("ALPHA"), QStringLiteral("BRAVO"), QStringLiteral("CHARLIE")};
    QVector<ScanPage> pages;
    for (int i = 0; i < markers.size(); ++i) {
        PagePhoto::Shot shot;
        // Turns the three pages by -8, 0 and 8 degrees.
        shot.dTurnDegrees = 8.0 * (i - 1);
        shot.dTiltDegrees = 10.0;
        // Only the middle page lies on light wood, and only the last one is lit unevenly, so each
        // page is a different case for the page finder.
        shot.eDesk = i == 1 ? PagePhoto::Desk::LightWood : PagePhoto::Desk::Dark;
        shot.bUnevenLight = i == 2;
        shot.picture = QSize(2592, 1944);
        shot.nSeed = static_cast<quint32>(i + 1);
        // The marker differs from page to page, which is what later proves the order of the pages
        // in the PDF.
        QStringList lines = {QStringLiteral("PAGE ") + markers[i]};
        lines += PagePhoto::EnglishLines(10, static_cast<quint32>(i + 1));
        pages << PhotographedPage(lines, 16, shot);
    }
    QTemporaryDir dir;
    const QString strPdf = dir.filePath(QStringLiteral("worksheet.pdf"));
    SearchablePdfWriter writer(QStringLiteral("eng"));
    QVector<int> seenPages;
    // Pages are counted from 0 here. Repeated reports for one page are folded into one entry,
    // while a step back to an earlier page would add another and fail the comparison with {0, 1,
    // 2}. A check failing inside the lambda leaves only the lambda; the test is still marked as
    // failed.
    writer.SetProgressHandler([&](int nPage, int nPageCount, int nPercent) {
        QCOMPARE(nPageCount, 3);
        QVERIFY(nPercent >= 0 && nPercent <= 100);
        if (seenPages.isEmpty() || seenPages.last() != nPage)
            seenPages << nPage;
    });
    QString strError;
    QCOMPARE(writer.Write(pages, strPdf, false, &strError), SearchablePdfWriter::Result::Written);
    QCOMPARE(seenPages, QVector<int>({0, 1, 2}));

    const QString strInfo = Run(QStringLiteral("pdfinfo"), {strPdf});
    // The line end after the 3 keeps a count such as 30 from matching.
    QVERIFY2(strInfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(strInfo));
    // Straightened A4 comes out as an A4 page.
    QVERIFY2(strInfo.contains(QStringLiteral("(A4)")), qPrintable(strInfo));
    for (int i = 0; i < markers.size(); ++i) {
        // PageText counts from 1, the markers from 0.
        const QString strText = PageText(strPdf, i + 1);
        QVERIFY2(strText.contains(QStringLiteral("PAGE") + markers[i]), qPrintable(strText));
        // Most of the page's words are found.
        const QStringList words =
            PagePhoto::EnglishLines(10, static_cast<quint32>(i + 1)).join(QLatin1Char(' ')).split(QLatin1Char(' '));
        // The same arguments give the same lines again, so the words need not be kept from above.
        // Each is looked for as a substring of text without spaces, and a word that occurs twice
        // is counted twice in both numbers.
        int nFound = 0;
        for (const QString& strWord : words)
            nFound += strText.contains(strWord) ? 1 : 0;
        // Integer arithmetic rounds the limit down: of 55 words, 495 / 10 = 49 must be found.
        QVERIFY2(nFound >= words.size() * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2 words in: %3").arg(nFound).arg(words.size()).arg(strText)));
    }
    // Only the PDF is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("worksheet.pdf")}));
}

void TestSearchablePdf::chineseAndEnglish()
{
    PagePhoto::Shot shot;
    shot.dTurnDegrees = -6;
    shot.dTiltDegrees = 8;
    shot.picture = QSize(2592, 1944);
    const QStringList chinese = PagePhoto::ChineseLines(6, 7);
    // The English line on top makes the page mixed, so both scripts have to be read in one pass.
    QStringList lines = {QStringLiteral("Stagora lesson notes")};
    lines += chinese;
    const ScanPage page = PhotographedPage(lines, 16, shot);
    QTemporaryDir dir;
    // A file name outside ASCII has to survive both the writer and the command line of pdftotext.
    const QString strPdf = dir.filePath(QStringLiteral("课堂.pdf"));
    SearchablePdfWriter writer(QString::fromLatin1(OcrLanguages::kDefault));
    QString strError;
    QCOMPARE(writer.Write({page}, strPdf, false, &strError), SearchablePdfWriter::Result::Written);
    const QString strText = PageText(strPdf, 1);
    QVERIFY2(strText.contains(QStringLiteral("lesson")), qPrintable(strText));
    int nFound = 0, nTotal = 0;
    for (const QString& strLine : chinese) {
        // Characters are compared in pairs that do not overlap, so one misread character costs one
        // pair and not the whole line. A line of 7 gives the pairs at 0, 2 and 4; its last
        // character is left out.
        for (int i = 0; i + 1 < strLine.size(); i += 2) {
            ++nTotal;
            nFound += strText.contains(strLine.mid(i, 2)) ? 1 : 0;
        }
    }
    // Eight of ten pairs are enough, rounded down: 48 of 60.
    QVERIFY2(nFound >= nTotal * 8 / 10,
             qPrintable(QStringLiteral("%1 of %2 in: %3").arg(nFound).arg(nTotal).arg(strText)));
}

// The text comes from the picture read, the page's picture from the one
// shown: a printed page read, a blank grey page shown.
void TestSearchablePdf::textReadFromOnePictureShownOverAnother()
{
    const QStringList lines = {QStringLiteral("SHOWN BLANK READ PRINTED")};
    const QImage printed = PagePhoto::PrintPage(lines + PagePhoto::EnglishLines(6, 3), 16);
    // It has the size of the printed page because the writer refuses two pictures that differ in
    // size, as the end of this test shows.
    QImage blank(printed.size(), QImage::Format_Grayscale8);
    blank.fill(255);
    QTemporaryDir dir;
    const QString strPdf = dir.filePath(QStringLiteral("page.pdf"));
    SearchablePdfWriter writer(QStringLiteral("eng"));
    QString strError;
    QCOMPARE(writer.Write({ScanPage(blank, printed)}, strPdf, false, &strError), SearchablePdfWriter::Result::Written);
    QVERIFY2(PageText(strPdf, 1).contains(QStringLiteral("SHOWNBLANKREADPRINTED")), qPrintable(PageText(strPdf, 1)));
    // One grey picture in the PDF, and the page it shows is blank.
    const QStringList images = Run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), strPdf})
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(images.size(), 3); // two heading lines, one picture
    // simplified() shrinks the padding between columns to single spaces, so the split yields the
    // columns themselves; the sixth, index 5, is the colour.
    QVERIFY2(images.at(2).simplified().split(QLatin1Char(' ')).value(5) == QLatin1String("gray"),
             qPrintable(images.at(2)));
    const QString strRendered = dir.filePath(QStringLiteral("render"));
    // With -singlefile no page number is added to the name, so the picture is render.png. The
    // result of Run is not looked at; a failure shows as a null image below.
    Run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-gray"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-png"), strPdf, strRendered});
    const QImage page(strRendered + QStringLiteral(".png"));
    QVERIFY(!page.isNull());
    // Text laid over the picture must not be visible: a single pixel darker than 200 fails the
    // test.
    int nDark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            nDark += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
    QCOMPARE(nDark, 0);

    // Pictures of different sizes are refused.
    QCOMPARE(writer.Write({ScanPage(blank.scaled(100, 141), printed)}, dir.filePath(QStringLiteral("b.pdf")), false,
                          &strError),
             SearchablePdfWriter::Result::Failed);
    QVERIFY2(strError.contains(QStringLiteral("differ in size")), qPrintable(strError));
}

// A blank sheet among printed ones is still written, and named as the page
// on which no text could be read.
void TestSearchablePdf::pagesWithoutTextNamed()
{
    const QStringList markers = {QStringLiteral("FIRSTSHEET"), QStringLiteral("THIRDSHEET")};
    const QImage first = PagePhoto::PrintPage({markers[0]}, 24);
    QImage blank(first.size(), QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QVector<ScanPage> pages = {
        ScanPage::FromStraightened(first, PageLook::Document), ScanPage::FromStraightened(blank, PageLook::Document),
        ScanPage::FromStraightened(PagePhoto::PrintPage({markers[1]}, 24), PageLook::Document)};
    QTemporaryDir dir;
    const QString strPdf = dir.filePath(QStringLiteral("sheets.pdf"));
    SearchablePdfWriter writer(QStringLiteral("eng"));
    QString strError;
    QCOMPARE(writer.Write(pages, strPdf, false, &strError), SearchablePdfWriter::Result::Written);
    // These page numbers count from 1, unlike those given to the progress handler.
    QCOMPARE(writer.PagesWithoutText(), QVector<int>({2}));
    const QString strInfo = Run(QStringLiteral("pdfinfo"), {strPdf});
    QVERIFY2(strInfo.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n"))), qPrintable(strInfo));
    QVERIFY2(PageText(strPdf, 1).contains(markers[0]), qPrintable(PageText(strPdf, 1)));
    // Only a page that was really read and has no text passes, since a failing pdftotext would
    // return its error text here.
    QCOMPARE(PageText(strPdf, 2), QString());
    QVERIFY2(PageText(strPdf, 3).contains(markers[1]), qPrintable(PageText(strPdf, 3)));
}

void TestSearchablePdf::refusesWithoutWritingAFile_data()
{
    QTest::addColumn<QString>("languages");
    QTest::addColumn<bool>("emptyDataFolder");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("existing");
    // A part of the expected error text, looked for with contains().
    QTest::addColumn<QString>("message");

    QTest::newRow("language data missing") << QStringLiteral("eng") << true << QStringLiteral("a.pdf") << false
                                           << QStringLiteral("no language data for eng");
    // Only the missing half of the combination may be named in the message.
    QTest::newRow("unknown language") << QStringLiteral("eng+klingon") << false << QStringLiteral("a.pdf") << false
                                      << QStringLiteral("no language data for klingon");
    QTest::newRow("not a language") << QStringLiteral("../eng") << false << QStringLiteral("a.pdf") << false
                                    << QStringLiteral("names no text language");
    QTest::newRow("no such folder") << QStringLiteral("eng") << false << QStringLiteral("missing/a.pdf") << false
                                    << QStringLiteral("does not exist");
    QTest::newRow("file exists") << QStringLiteral("eng") << false << QStringLiteral("a.pdf") << true
                                 << QStringLiteral("the file exists");
}

void TestSearchablePdf::refusesWithoutWritingAFile()
{
    QFETCH(QString, languages);
    QFETCH(bool, emptyDataFolder);
    QFETCH(QString, file);
    QFETCH(bool, existing);
    QFETCH(QString, message);

    QTemporaryDir dir, data;
    // The environment belongs to the whole process, so the old value is kept and put back for the
    // rows and tests that follow.
    const QByteArray baOldPrefix = qgetenv("TESSDATA_PREFIX");
    if (emptyDataFolder)
        qputenv("TESSDATA_PREFIX", QFile::encodeName(data.path()));
    // For "missing/a.pdf" the subfolder is deliberately not created.
    const QString strPdf = dir.filePath(file);
    if (existing) {
        QFile old(strPdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("kept");
    }
    SearchablePdfWriter writer(languages);
    QString strError;
    // The result is stored rather than compared at once: a failing QCOMPARE returns from the
    // function, and the environment would then stay changed.
    const auto eResult = writer.Write({PagePhoto::PrintPage({QStringLiteral("text")}, 12)}, strPdf, false, &strError);
    if (emptyDataFolder)
        qputenv("TESSDATA_PREFIX", baOldPrefix);
    // qgetenv gives an empty array for an unset variable too, and putting that back would leave it
    // set but empty. Hence it is removed.
    if (baOldPrefix.isEmpty())
        qunsetenv("TESSDATA_PREFIX");
    QCOMPARE(eResult, SearchablePdfWriter::Result::Failed);
    QVERIFY2(strError.contains(message), qPrintable(strError));
    // Hidden files are listed as well, so a leftover temporary file would be noticed.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(left, existing ? QStringList({file}) : QStringList());
    if (existing) {
        QFile old(strPdf);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // The refused Write must leave the bytes of the older file as they were.
        QCOMPARE(old.readAll(), QByteArray("kept"));
    }
}

void TestSearchablePdf::cancelLeavesNoFile()
{
    QVector<ScanPage> pages;
    for (int i = 0; i < 3; ++i)
        pages << PagePhoto::PrintPage(PagePhoto::EnglishLines(30, static_cast<quint32>(i)), 12);
    QTemporaryDir dir;
    SearchablePdfWriter writer(QStringLiteral("eng"));
    // Cancelled while the second page is being read.
    writer.SetProgressHandler([&](int nPage, int, int) {
        // Pages count from 0, so 1 is the second page. Cancel is called from inside the running
        // Write, after the first page has been handled.
        if (nPage == 1)
            writer.Cancel();
    });
    QString strError;
    QCOMPARE(writer.Write(pages, dir.filePath(QStringLiteral("a.pdf")), false, &strError),
             SearchablePdfWriter::Result::Cancelled);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// The test class is declared in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TestSearchablePdf)
#include "tst_searchablepdf.moc"
