// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>
#include <QStringList>

// The program's command line. Parsed before any Qt application object exists
// so that --help and --version work without a display.
class CommandLine
{
public:
    // Parses argv (argv[0] is the program). Returns false on an unknown option
    // or a missing value; ErrorText() then says why.
    bool Parse(const QStringList& args);

    bool m_bHelp = false;
    bool m_bVersion = false;
    bool m_bListDevices = false;
    bool m_bDemo = false;
    bool m_bVirtualCamera = false; // --virtual-camera: publish the camera "Stagora" for this run
    QString m_strDevice;           // --device NAME: open this camera for this run
    QString m_strGrabFile;         // --grab FILE: write the first picture and exit
    QString m_strLang;             // --lang zh|en: the interface language for this run
    QString m_strScanFile;         // --scan FILE.pdf: scan one page into a searchable PDF
    QString m_strScanFrom;         // --from PICTURE: the page's picture instead of the camera's
    QString m_strOcrLang;          // --ocr-lang LANGS: with --scan, the text languages (chi_sim+eng)
    // --timelapse FILE --every SECONDS --for SECONDS [--rate FPS]: an
    // unattended time-lapse into FILE (an AVI), without a window.
    QString m_strTimelapseFile;
    int m_nEverySeconds = 0;
    int m_nForSeconds = 0;
    int m_nRate = 0; // 0: the default rate

    QString ErrorText() const { return m_strError; }
    static QString HelpText();
    static QString VersionText();

private:
    QString m_strError;
};
