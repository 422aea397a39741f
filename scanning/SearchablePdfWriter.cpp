// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/SearchablePdfWriter.h"

#include "scanning/OcrLanguages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryFile>

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/renderer.h>

#include <cmath>
#include <cstdio>
#include <memory>

// Turns pictures into a PDF with a layer of recognised text, by way of a hidden file that takes
// the target's name only once it is complete. Write() checks its input, then for each page scales
// the picture to read, has Tesseract recognise it, swaps in the picture to show and lets the
// renderer append the page. Tesseract calls back during recognition to report progress and to ask
// about a cancel; m_nPage, m_nPageCount and m_nLastPercent carry the loop's state to the progress
// report.
Q_LOGGING_CATEGORY(lcScanning, "stagora.scanning", QtWarningMsg)

// Tesseract's progress and cancel callbacks, bound to one writer.
struct SearchablePdfMonitor
{
    // Tesseract calls this while it recognises, and true makes it stop; the flag is atomic because
    // another thread may set it.
    static bool Cancelled(void* pWriter, int /*nWords*/)
    {
        return static_cast<SearchablePdfWriter*>(pWriter)->m_bCancel.load();
    }
    static bool Progress(tesseract::ETEXT_DESC* pMonitor, int, int, int, int)
    {
        static_cast<SearchablePdfWriter*>(pMonitor->cancel_this)->ReportProgress(pMonitor->progress);
        return true;
    }
};

namespace {

struct PixDeleter
{
    // pixDestroy drops one reference and frees the picture with the last one; it clears the
    // pointer it is given, here just the local copy.
    void operator()(Pix* pPix) const { pixDestroy(&pPix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// The page as a Leptonica picture: 8-bit grey stays grey, anything else
// becomes 32-bit RGB (red in the high byte of each word).
PixPtr ToPix(const QImage& page, int nResolution)
{
    PixPtr pix;
    if (page.format() == QImage::Format_Grayscale8) {
        pix.reset(pixCreate(page.width(), page.height(), 8));
        // Rows are counted in 32-bit words and padded to whole ones: 10 grey pixels take 3 words.
        // SET_DATA_BYTE finds the right byte within a word on either byte order.
        const int nWpl = pixGetWpl(pix.get());
        for (int y = 0; y < page.height(); ++y) {
            l_uint32* pLine = pixGetData(pix.get()) + y * nWpl;
            const uchar* pSource = page.constScanLine(y);
            for (int x = 0; x < page.width(); ++x)
                SET_DATA_BYTE(pLine, x, pSource[x]);
        }
    } else {
        const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
        pix.reset(pixCreate(rgb.width(), rgb.height(), 32));
        const int nWpl = pixGetWpl(pix.get());
        for (int y = 0; y < rgb.height(); ++y) {
            l_uint32* pLine = pixGetData(pix.get()) + y * nWpl;
            const QRgb* pSource = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            for (int x = 0; x < rgb.width(); ++x)
                pLine[x] = (static_cast<l_uint32>(qRed(pSource[x])) << L_RED_SHIFT)
                           | (static_cast<l_uint32>(qGreen(pSource[x])) << L_GREEN_SHIFT)
                           | (static_cast<l_uint32>(qBlue(pSource[x])) << L_BLUE_SHIFT) | 0xffu;
        }
    }
    pixSetResolution(pix.get(), nResolution, nResolution);
    return pix;
}

// A finished PDF ends with its end-of-file marker; a write cut short (a full
// disk shows only when the file is closed) does not.
bool EndsLikePdf(const QString& strFile)
{
    QFile file(strFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 64)
        return false;
    // The size check above keeps this offset from going negative.
    file.seek(file.size() - 32);
    return file.read(32).contains("%%EOF");
}

// Whether the last page recognised gave any text that is not white space.
bool HasText(tesseract::TessBaseAPI& api)
{
    const std::unique_ptr<char[]> pText(api.GetUTF8Text());
    return pText && !QString::fromUtf8(pText.get()).trimmed().isEmpty();
}

} // namespace

SearchablePdfWriter::SearchablePdfWriter(const QString& strLanguages)
    : m_strLanguages(strLanguages)
{
}

namespace {
constexpr double kA4LongInches = 297.0 / 25.4;
}

int SearchablePdfWriter::PageResolution(const QSize& size)
{
    return std::max(kMinResolution,
                    static_cast<int>(std::lround(std::max(size.width(), size.height()) / kA4LongInches)));
}

// Resizes the page so that its longer side is A4's at a whole-numbered resolution: 3512 pixels
// round to 300 dpi (given a floor no higher), which wants 3508, so the longer side loses 4 pixels.
// Two pictures of the same size come out with the same size and resolution, which keeps the text
// aligned with the picture shown.
QImage SearchablePdfWriter::PrintReady(const QImage& page, int* pnResolution)
{
    *pnResolution = PageResolution(page.size());
    const double dLong = std::max(page.width(), page.height());
    const double dFactor = std::round(*pnResolution * kA4LongInches) / dLong;
    // This is the change in pixels along the longer side; under half a pixel the page is returned
    // as it is, which spares it a resampling.
    if (std::fabs(dFactor - 1.0) * dLong < 0.5)
        return page;
    return page.scaled(static_cast<int>(std::lround(page.width() * dFactor)),
                       static_cast<int>(std::lround(page.height() * dFactor)), Qt::IgnoreAspectRatio,
                       Qt::SmoothTransformation);
}

void SearchablePdfWriter::ReportProgress(int nPagePercent)
{
    if (!m_progress || m_nPageCount <= 0)
        return;
    // Halfway through the second of four pages this gives (1 * 100 + 50) / 4 = 37.
    const int nPercent = std::clamp((m_nPage * 100 + std::clamp(nPagePercent, 0, 100)) / m_nPageCount, 0, 100);
    if (nPercent != m_nLastPercent) {
        m_nLastPercent = nPercent;
        m_progress(m_nPage, m_nPageCount, nPercent);
    }
}

SearchablePdfWriter::Result SearchablePdfWriter::Write(const QVector<ScanPage>& pages, const QString& strFile,
                                                       bool bReplace, QString* pstrError)
{
    m_pagesWithoutText.clear();
    if (pages.isEmpty()) {
        *pstrError = QStringLiteral("no pages to write");
        return Result::Failed;
    }
    for (const ScanPage& page : pages) {
        if (page.IsNull()) {
            *pstrError = QStringLiteral("a page has no picture");
            return Result::Failed;
        }
        // Text positions are measured on one picture and laid over the other, so both must match
        // in size.
        if (page.Shown().size() != page.Read().size()) {
            *pstrError = QStringLiteral("a page's pictures to show and to read differ in size");
            return Result::Failed;
        }
    }
    if (!OcrLanguages::Check(m_strLanguages, pstrError))
        return Result::Failed;
    const QFileInfo target(strFile);
    if (!target.absoluteDir().exists()) {
        *pstrError =
            QStringLiteral("cannot write %1: the folder %2 does not exist").arg(strFile, target.absolutePath());
        return Result::Failed;
    }
    // Checked early to spare the reading; the rename at the end refuses an existing file again
    // when bReplace is false.
    if (!bReplace && target.exists()) {
        *pstrError = QStringLiteral("cannot write %1: the file exists").arg(strFile);
        return Result::Failed;
    }
    if (target.isDir()) {
        *pstrError = QStringLiteral("cannot write %1: it is a folder").arg(strFile);
        return Result::Failed;
    }

    // The hidden file beside the target: Tesseract's renderer appends ".pdf"
    // to the name it is given.
    QTemporaryFile partial(target.absolutePath() + QStringLiteral("/.") + target.completeBaseName()
                           + QStringLiteral("-XXXXXX.pdf"));
    if (!partial.open()) {
        *pstrError = QStringLiteral("cannot write %1: %2").arg(strFile, partial.errorString());
        return Result::Failed;
    }
    // open() has settled the random part of the name. Closing leaves the file in place and the
    // object still in charge of removing it, on each return below.
    const QString strPartial = partial.fileName();
    partial.close();
    // Drops the four characters of ".pdf", so that the suffix the renderer adds leads back to this
    // very file.
    const QByteArray baBase = QFile::encodeName(strPartial.left(strPartial.size() - 4));

    const QString strData = OcrLanguages::DataFolder();
    tesseract::TessBaseAPI api;
    if (api.Init(QFile::encodeName(strData).constData(), m_strLanguages.toUtf8().constData(), tesseract::OEM_LSTM_ONLY)
        != 0) {
        *pstrError = QStringLiteral("cannot load the language data %1 from %2").arg(m_strLanguages, strData);
        return Result::Failed;
    }
    api.SetVariable("jpg_quality", QByteArray::number(m_nJpegQuality).constData());
    api.SetPageSegMode(tesseract::PSM_AUTO);

    Result eResult = Result::Written;
    {
        tesseract::TessPDFRenderer renderer(baBase.constData(), QFile::encodeName(strData).constData(), false);
        const QByteArray baTitle = target.completeBaseName().toUtf8();
        if (!renderer.happy() || !renderer.BeginDocument(baTitle.constData())) {
            *pstrError = QStringLiteral("cannot write %1 (is pdf.ttf in %2?)").arg(strFile, strData);
            return Result::Failed;
        }
        m_nPageCount = pages.size();
        // No percentage equals -1, so the first report of 0 goes out.
        m_nLastPercent = -1;
        for (m_nPage = 0; m_nPage < pages.size(); ++m_nPage) {
            const ScanPage& page = pages.at(m_nPage);
            int nResolution = 0;
            PixPtr pix = ToPix(PrintReady(page.Read(), &nResolution), nResolution);
            api.SetImage(pix.get());
            // Comes after SetImage(). The renderer divides pixels by this resolution to get the
            // page's size on paper.
            api.SetSourceResolution(nResolution);
            tesseract::ETEXT_DESC monitor;
            monitor.cancel = &SearchablePdfMonitor::Cancelled;
            monitor.cancel_this = this;
            monitor.progress_callback2 = &SearchablePdfMonitor::Progress;
            ReportProgress(0);
            const int nRecognized = api.Recognize(&monitor);
            // Asked before the page is added, whatever Recognize() returned, since a cancel can
            // arrive too late to stop it.
            if (m_bCancel) {
                eResult = Result::Cancelled;
                *pstrError = QStringLiteral("cancelled");
                break;
            }
            // A page without text is no failure: it goes into the PDF as a picture and its number
            // is noted.
            if (nRecognized != 0 || !HasText(api)) {
                qCInfo(lcScanning) << "no text read on page" << m_nPage + 1;
                m_pagesWithoutText << m_nPage + 1;
            }
            // The renderer writes the input picture, which SetImage made the
            // picture read: the picture to show takes its place (Tesseract
            // takes the reference it is given).
            if (page.Shown().cacheKey() != page.Read().cacheKey()) {
                PixPtr shown = ToPix(PrintReady(page.Shown(), &nResolution), nResolution);
                // The clone is a second reference: Tesseract frees that one, and shown frees its
                // own at the end of the block.
                api.SetInputImage(pixClone(shown.get()));
            }
            // Uses the words recognised and the input picture now set, so it must come before the
            // next SetImage().
            if (!renderer.AddImage(&api)) {
                eResult = Result::Failed;
                *pstrError = QStringLiteral("cannot write page %1 to %2").arg(m_nPage + 1).arg(strFile);
                break;
            }
            ReportProgress(100);
        }
        if (eResult == Result::Written && !renderer.EndDocument()) {
            eResult = Result::Failed;
            *pstrError = QStringLiteral("cannot finish %1").arg(strFile);
        }
    } // the renderer closes the file here
    api.End();

    if (eResult == Result::Written && !EndsLikePdf(strPartial)) {
        eResult = Result::Failed;
        *pstrError = QStringLiteral("cannot write %1: the file came out incomplete (is the disk full?)").arg(strFile);
    }
    if (eResult == Result::Written) {
        // Both names lie in one folder, so the finished file takes its place by a rename. On POSIX
        // systems std::rename replaces an existing target in one step, while QFile::rename refuses
        // one, which also covers a file that appeared during the reading.
        const bool bMoved =
            bReplace
                ? std::rename(QFile::encodeName(strPartial).constData(), QFile::encodeName(strFile).constData()) == 0
                : QFile::rename(strPartial, strFile);
        if (!bMoved) {
            eResult = Result::Failed;
            *pstrError =
                QStringLiteral("cannot write %1: it could not take the place of the finished file").arg(strFile);
        }
    }
    // QTemporaryFile removes the hidden file unless it was renamed.
    return eResult;
}
