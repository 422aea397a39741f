// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Page scanning, measured on synthetic photographs of pages printed from
// known text (English and Chinese, 10 to 16 pt, A4) lying on a desk, taken at
// 1920x1080 and 2592x1944, turned, keystoned, lit unevenly and JPEG-compressed
// at quality 85 like a camera's pictures:
//   corner error  largest distance of a found corner from the true one, % of
//                 the page's diagonal
//   shape error   straightened height : width against A4's 1.414, %; "raw"
//                 is the shape measured from the outline before it is taken
//                 as the paper size within 3 % of it
//   CER           character error rate of the text pdftotext reads from our
//                 searchable PDF (edit distance / characters, white space
//                 left out): the straightened page read, the cleaned-up
//                 page shown
//   clean         the same with the cleaned-up page read as well (how pages
//                 were read before)
//   floor         the same Tesseract, through the same PDF writer, on the
//                 ideal page (the printed page itself, unwarped, scaled to
//                 this photo's straightened page's size, so that it has as
//                 many pixels)
//   ms/page       our whole scan of one photo (find, straighten, clean up,
//                 read, write the PDF, language data loaded) beside the
//                 tesseract command making a PDF of the same straightened
//                 page (its start-up and language data load included)
// English pages are read with "eng", Chinese pages with "chi_sim+eng" (the default).
// Usage: bench_scanning [--quick] [--text en|zh] [--size 1920|2592]   (--quick: 12 pt only)
#include "scanning/PageFinder.h"
#include "scanning/PageStraightener.h"
#include "scanning/ScanPage.h"
#include "scanning/SearchablePdfWriter.h"
#include "support/PagePhoto.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

QString PdfText(const QString& strPdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {strPdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString Squeezed(QString str)
{
    return str.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Levenshtein distance / reference length.
double CharacterErrorRate(const QString& strRead, const QString& strTruth)
{
    const QString a = Squeezed(strRead), b = Squeezed(strTruth);
    std::vector<int> prev(static_cast<size_t>(b.size()) + 1), cur(prev.size());
    for (int j = 0; j <= b.size(); ++j)
        prev[static_cast<size_t>(j)] = j;
    for (int i = 1; i <= a.size(); ++i) {
        cur[0] = i;
        for (int j = 1; j <= b.size(); ++j) {
            const int nCost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            cur[static_cast<size_t>(j)] =
                std::min({prev[static_cast<size_t>(j)] + 1, cur[static_cast<size_t>(j - 1)] + 1,
                          prev[static_cast<size_t>(j - 1)] + nCost});
        }
        std::swap(prev, cur);
    }
    return b.isEmpty() ? 0.0 : 100.0 * prev[static_cast<size_t>(b.size())] / b.size();
}

// One page through our PDF writer; returns the text read back, and the time.
QString ReadThroughPdf(const ScanPage& page, const QString& strLanguages, const QString& strPdf, double* pdMs)
{
    QFile::remove(strPdf);
    QElapsedTimer timer;
    timer.start();
    SearchablePdfWriter writer(strLanguages);
    QString strError;
    if (writer.Write({page}, strPdf, true, &strError) != SearchablePdfWriter::Result::Written)
        std::fprintf(stderr, "bench_scanning: %s\n", qPrintable(strError));
    if (pdMs)
        *pdMs = timer.nsecsElapsed() / 1e6;
    return PdfText(strPdf);
}

// The tesseract command making a searchable PDF of the same page.
double ToolMs(const QString& strImage, const QString& strLanguages, const QString& strBase)
{
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(QStringLiteral("tesseract"),
                  {strImage, strBase, QStringLiteral("-l"), strLanguages, QStringLiteral("--dpi"),
                   QString::number(SearchablePdfWriter::PageResolution(QImage(strImage).size())),
                   QStringLiteral("pdf")});
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

struct Pose
{
    const char* pszName;
    double dTurn, dTilt;
    PagePhoto::Desk eDesk;
    bool bUneven, bHand;
};

double Mean(const std::vector<double>& v)
{
    double d = 0;
    for (double x : v)
        d += x;
    return v.empty() ? 0 : d / v.size();
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const bool bQuick = app.arguments().contains(QStringLiteral("--quick"));
    const int nText = app.arguments().indexOf(QStringLiteral("--text"));
    const QString strOnly = nText > 0 && nText + 1 < app.arguments().size() ? app.arguments().at(nText + 1) : QString();
    const int nSize = app.arguments().indexOf(QStringLiteral("--size"));
    const int nOnlyWidth = nSize > 0 && nSize + 1 < app.arguments().size() ? app.arguments().at(nSize + 1).toInt() : 0;
    QTemporaryDir dir;

    const Pose poses[] = {
        {"square-on, dark desk", 0, 0, PagePhoto::Desk::Dark, false, false},
        {"turned 12, keystone 15, light wood, uneven lamp", 12, 15, PagePhoto::Desk::LightWood, true, false},
        {"turned -25, keystone 20, dark desk, hand", -25, 20, PagePhoto::Desk::Dark, false, true},
    };
    const QSize sizes[] = {{1920, 1080}, {2592, 1944}};
    const int points[] = {10, 12, 16};

    std::printf("%-4s %-9s %-3s %-48s %7s %6s %6s %6s %6s %6s %8s %8s\n", "text", "picture", "pt", "pose", "corner%",
                "shape%", "raw%", "CER%", "clean%", "floor%", "ms/page", "tool ms");
    std::vector<double> corners, shapes, raws, cers, cleans, floors, ours, tools;
    for (const bool bChinese : {false, true}) {
        if (!strOnly.isEmpty() && strOnly != QLatin1String(bChinese ? "zh" : "en"))
            continue;
        const QStringList lines = bChinese ? PagePhoto::ChineseLines(14, 5) : PagePhoto::EnglishLines(14, 5);
        const QString strLanguages = bChinese ? QStringLiteral("chi_sim+eng") : QStringLiteral("eng");
        for (const QSize& picture : sizes) {
            if (nOnlyWidth > 0 && picture.width() != nOnlyWidth)
                continue;
            for (const int nPoint : points) {
                if (bQuick && nPoint != 12)
                    continue;
                const QImage printed = PagePhoto::PrintPage(lines, nPoint);
                // 14 lines fit on the page at every size.
                const QString strTruth = lines.join(QString());
                bool bToolDone = false;
                for (const Pose& pose : poses) {
                    PagePhoto::Shot shot;
                    shot.picture = picture;
                    shot.dTurnDegrees = pose.dTurn;
                    shot.dTiltDegrees = pose.dTilt;
                    shot.eDesk = pose.eDesk;
                    shot.bUnevenLight = pose.bUneven;
                    shot.bHand = pose.bHand;
                    shot.dHeightShare = std::fabs(pose.dTurn) > 20 ? 0.72 : 0.85;
                    shot.nJpegQuality = 85;
                    const PagePhoto photo = PagePhoto::Take(printed, shot);

                    QElapsedTimer timer;
                    timer.start();
                    const PageQuad quad = PageFinder::Find(photo.m_picture);
                    const QImage straight = PageStraightener::Straighten(photo.m_picture, quad);
                    const ScanPage page = ScanPage::FromStraightened(straight, PageLook::Document);
                    const double dPrepareMs = timer.nsecsElapsed() / 1e6;
                    double dOcrMs = 0;
                    const QString strRead =
                        ReadThroughPdf(page, strLanguages, dir.filePath(QStringLiteral("ours.pdf")), &dOcrMs);

                    const double dCorner = photo.CornerErrorPercent(quad.Corners());
                    const double dShape =
                        100.0
                        * std::fabs(static_cast<double>(straight.height()) / straight.width() / std::sqrt(2.0) - 1.0);
                    const double dRaw =
                        100.0 * std::fabs(1.0 / PageStraightener::AspectRatio(quad, picture) / std::sqrt(2.0) - 1.0);
                    const double dCer = CharacterErrorRate(strRead, strTruth);
                    const double dClean = CharacterErrorRate(
                        ReadThroughPdf(page.Shown(), strLanguages, dir.filePath(QStringLiteral("clean.pdf")), nullptr),
                        strTruth);
                    cleans.push_back(dClean);
                    // The floor: the printed page at the straightened page's size.
                    const QImage ideal =
                        printed.scaled(straight.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                    const double dFloor = CharacterErrorRate(
                        ReadThroughPdf(ideal, strLanguages, dir.filePath(QStringLiteral("floor.pdf")), nullptr),
                        strTruth);
                    floors.push_back(dFloor);
                    double dTool = -1;
                    if (!bToolDone) {
                        const QString strImage = dir.filePath(QStringLiteral("page.png"));
                        int nResolution = 0;
                        SearchablePdfWriter::PrintReady(page.Read(), &nResolution).save(strImage);
                        dTool = ToolMs(strImage, strLanguages, dir.filePath(QStringLiteral("tool")));
                        bToolDone = true;
                        tools.push_back(dTool);
                        ours.push_back(dPrepareMs + dOcrMs);
                    }
                    corners.push_back(dCorner);
                    shapes.push_back(dShape);
                    raws.push_back(dRaw);
                    cers.push_back(dCer);
                    std::printf("%-4s %-9s %-3d %-48s %7.2f %6.2f %6.2f %6.1f %6.1f %6.1f %8.0f %8s\n",
                                bChinese ? "zh" : "en",
                                qPrintable(QStringLiteral("%1x%2").arg(picture.width()).arg(picture.height())), nPoint,
                                pose.pszName, dCorner, dShape, dRaw, dCer, dClean, dFloor, dPrepareMs + dOcrMs,
                                dTool >= 0 ? qPrintable(QString::number(dTool, 'f', 0)) : "");
                    std::fflush(stdout);
                }
            }
        }
    }
    std::printf("\nall: corner error mean %.2f %% max %.2f %% of the diagonal; shape error mean %.2f %% max %.2f %% "
                "(raw mean %.2f %% max %.2f %%)\n",
                Mean(corners), *std::max_element(corners.begin(), corners.end()), Mean(shapes),
                *std::max_element(shapes.begin(), shapes.end()), Mean(raws),
                *std::max_element(raws.begin(), raws.end()));
    std::printf("CER mean %.1f %% (cleaned-up page read %.1f %%, floor %.1f %%); time per page mean %.0f ms "
                "(tesseract command on the same page %.0f ms)\n",
                Mean(cers), Mean(cleans), Mean(floors), Mean(ours), Mean(tools));
    return 0;
}
