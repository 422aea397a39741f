// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/ScanCommand.h"

#include "app/CommandLine.h"
#include "app/DeviceCommands.h"
#include "scanning/OcrLanguages.h"
#include "scanning/PageFinder.h"
#include "scanning/PageQuad.h"
#include "scanning/PageStraightener.h"
#include "scanning/ScanPage.h"
#include "scanning/SearchablePdfWriter.h"
#include "sources/IDeviceMgr.h"

#include <QFileInfo>
#include <QImageReader>

ScanCommand::ScanCommand(IDeviceMgr* pMgr)
    : m_pMgr(pMgr)
{
}

bool ScanCommand::IsFromFile(const CommandLine& cmd)
{
    // Both options are needed: --from alone asks for no scan.
    return !cmd.m_strScanFile.isEmpty() && !cmd.m_strScanFrom.isEmpty();
}

QImage ScanCommand::ReadPicture(const QString& strFile, QString* pstrError)
{
    QImageReader reader(strFile);
    // Off by default in QImageReader; without it a photo taken sideways would go to the page
    // finder sideways.
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        *pstrError = QStringLiteral("cannot read the picture %1: %2").arg(strFile, reader.errorString());
    return picture;
}

bool ScanCommand::ScanPicture(const QImage& picture, const QString& strPdf, const QString& strLanguages,
                              PageQuad* pQuad, bool* pbTextRead, QString* pstrError)
{
    *pQuad = PageFinder::Find(picture);
    // The outline is stored before anything is written, so the caller has it even when the writer
    // fails; *pbTextRead is set only on success.
    const ScanPage page = ScanPage::FromStraightened(PageStraightener::Straighten(picture, *pQuad), PageLook::Document);
    SearchablePdfWriter writer(strLanguages);
    if (writer.Write({page}, strPdf, true, pstrError) != SearchablePdfWriter::Result::Written)
        return false;
    *pbTextRead = writer.PagesWithoutText().isEmpty();
    // The PDF has one page, so an empty list of pages without text means that this page was read.
    return true;
}

// The checks that need no picture come first: file name, then languages. Each failure ends through
// fail(), which prints the reason and gives the exit code 1.
int ScanCommand::Run(const CommandLine& cmd, std::FILE* pOut, std::FILE* pErr)
{
    auto fail = [&](const QString& strReason) {
        std::fprintf(pErr, "stagora: %s\n", strReason.toUtf8().constData());
        return 1;
    };
    const QString strPdf = cmd.m_strScanFile;
    // suffix() is what follows the last dot: "page.PDF" passes, "page.pdf.txt" and "page" do not.
    if (QFileInfo(strPdf).suffix().toLower() != QLatin1String("pdf"))
        return fail(QStringLiteral("cannot write %1: the file name must end in .pdf").arg(strPdf));
    const QString strLanguages =
        cmd.m_strOcrLang.isEmpty() ? QString::fromLatin1(OcrLanguages::kDefault) : cmd.m_strOcrLang;
    QString strError;
    // Missing language data is found before the camera is opened.
    if (!OcrLanguages::Check(strLanguages, &strError))
        return fail(strError);

    // Stays null unless one of the branches below fills it; that is the only sign of failure
    // looked at afterwards, with the reason expected in strError.
    QImage picture;
    // A picture file wins over the camera, even when a device manager is there.
    if (!cmd.m_strScanFrom.isEmpty()) {
        picture = ReadPicture(cmd.m_strScanFrom, &strError);
    } else if (m_pMgr) {
        DeviceCommands(*m_pMgr).GrabPicture(cmd.m_strDevice.toUtf8(), DeviceCommands::kGrabTimeoutMs, &picture,
                                            &strError);
    } else {
        strError = QStringLiteral("no camera and no picture to scan");
    }
    if (picture.isNull())
        return fail(strError);

    PageQuad quad;
    bool bTextRead = false;
    if (!ScanPicture(picture, strPdf, strLanguages, &quad, &bTextRead, &strError))
        return fail(strError);
    // The corners are printed in both cases; the second form tells that they are those of the
    // whole picture.
    if (quad.IsFound())
        std::fprintf(pOut, "corners: %s\n", quad.Text().toUtf8().constData());
    else
        std::fprintf(pOut, "corners: %s (no page found: the whole picture is the page)\n",
                     quad.Text().toUtf8().constData());
    // A page without readable text is still a written PDF, so it changes the message but not the
    // exit code 0.
    if (bTextRead)
        std::fprintf(pOut, "stagora: searchable PDF written to %s\n", strPdf.toUtf8().constData());
    else
        std::fprintf(pOut,
                     "stagora: PDF written to %s, but no text could be read on page 1: it cannot be searched "
                     "(is it blank, or in a language other than %s?)\n",
                     strPdf.toUtf8().constData(), strLanguages.toUtf8().constData());
    std::fflush(pOut);
    return 0;
}
