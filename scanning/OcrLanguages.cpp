// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/OcrLanguages.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

// Finds Tesseract's language data on disk and checks a choice of languages against it. Installed
// and Check both ask DataFolder anew on each call, so a change of the environment variable takes
// effect at once. Check goes from the spelling to the folder to the single data files and stops at
// the first stage that fails, with a message for the user.
const char* const OcrLanguages::kDefault = "chi_sim+eng";

QString OcrLanguages::DataFolder()
{
    const QString strPrefix = qEnvironmentVariable("TESSDATA_PREFIX");
    // A set prefix wins without a look at the disk; if it is wrong, Check reports the languages as
    // missing in that folder.
    if (!strPrefix.isEmpty())
        return QDir::cleanPath(strPrefix);
    // Where Debian's and other distributions' tesseract-ocr-* packages put them.
    for (const char* pszFolder : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata",
                                  "/usr/share/tessdata", "/usr/local/share/tessdata"}) {
        if (QFileInfo(QString::fromLatin1(pszFolder)).isDir())
            return QString::fromLatin1(pszFolder);
    }
    return QString();
}

QStringList OcrLanguages::Installed()
{
    const QString strFolder = DataFolder();
    if (strFolder.isEmpty())
        return {};
    QStringList languages;
    for (const QFileInfo& info :
         QDir(strFolder).entryInfoList({QStringLiteral("*.traineddata")}, QDir::Files, QDir::Name)) {
        // The data named osd serves orientation and script detection and is no text language.
        if (info.completeBaseName() != QLatin1String("osd"))
            languages << info.completeBaseName();
    }
    return languages;
}

// pstrError must not be null: it is written on each failure and left alone on success.
bool OcrLanguages::Check(const QString& strLanguages, QString* pstrError)
{
    // Empty parts as in "eng+" do not match, nor do dots and slashes, which matters because the
    // names become file names below.
    static const QRegularExpression kWellFormed(QStringLiteral("^[A-Za-z0-9_]+(\\+[A-Za-z0-9_]+)*$"));
    if (!kWellFormed.match(strLanguages).hasMatch()) {
        *pstrError = QStringLiteral("\"%1\" names no text language (write them like chi_sim+eng)").arg(strLanguages);
        return false;
    }
    const QString strFolder = DataFolder();
    if (strFolder.isEmpty()) {
        *pstrError = QStringLiteral("no language data for text recognition is installed "
                                    "(install tesseract-ocr-eng and tesseract-ocr-chi-sim, or set TESSDATA_PREFIX)");
        return false;
    }
    // Missing languages are collected first, so that one message and one install command cover
    // them all.
    QStringList missing;
    for (const QString& strLanguage : strLanguages.split(QLatin1Char('+'))) {
        if (!QFileInfo(strFolder + QLatin1Char('/') + strLanguage + QStringLiteral(".traineddata")).isFile())
            missing << strLanguage;
    }
    if (!missing.isEmpty()) {
        // Debian names the data of chi_sim tesseract-ocr-chi-sim.
        QStringList packages;
        for (const QString& strLanguage : missing)
            packages << QStringLiteral("tesseract-ocr-")
                            + strLanguage.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
        *pstrError = QStringLiteral("no language data for %1 in %2 (installed: %3); to add it: apt install %4")
                         .arg(missing.join(QStringLiteral(", ")), strFolder,
                              Installed().isEmpty() ? QStringLiteral("none") : Installed().join(QStringLiteral(", ")),
                              packages.join(QLatin1Char(' ')));
        return false;
    }
    return true;
}
