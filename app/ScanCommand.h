// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>
#include <QString>

#include <cstdio>

class CommandLine;
class IDeviceMgr;
class PageQuad;

// --scan FILE.pdf: one picture from the camera (or --from a picture file),
// the page found in it and straightened, read and written as a one-page
// searchable PDF. Prints the corners it found.
class ScanCommand
{
public:
    // pMgr may be null when the picture comes from a file.
    explicit ScanCommand(IDeviceMgr* pMgr);

    // The command line asks for a scan of a picture file (no camera needed).
    static bool IsFromFile(const CommandLine& cmd);

    // Runs the scan; returns the process exit code (0, or 1 with the reason on pErr).
    int Run(const CommandLine& cmd, std::FILE* pOut, std::FILE* pErr);

    // Finds, straightens and reads the page of the picture into strPdf (an
    // existing file is replaced). True on success, with the outline found and
    // whether any text could be read on the page.
    static bool ScanPicture(const QImage& picture, const QString& strPdf, const QString& strLanguages, PageQuad* pQuad,
                            bool* pbTextRead, QString* pstrError);
    // The picture in a file, turned upright as its EXIF orientation says.
    static QImage ReadPicture(const QString& strFile, QString* pstrError);

private:
    IDeviceMgr* m_pMgr;
};
