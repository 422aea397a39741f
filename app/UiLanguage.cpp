// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/UiLanguage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

// Picks Chinese or English and installs the matching translator. Choose ranks the option, the
// environment value and the locale, reading the first two through Parse, which writes its result
// only when it returns true. Install then loads the English file located by FindTranslation, or
// Qt's own Chinese texts from QtTranslationsFolder.
bool UiLanguage::Parse(const QString& strName, Language* pLanguage)
{
    const QString strLower = strName.trimmed().toLower();
    if (strLower == QLatin1String("zh")) {
        *pLanguage = Language::Chinese;
        return true;
    }
    if (strLower == QLatin1String("en")) {
        *pLanguage = Language::English;
        return true;
    }
    return false;
}

UiLanguage::Language UiLanguage::Choose(const QString& strOption, const QString& strEnvironment, const QLocale& locale)
{
    Language eLanguage = Language::Chinese;
    // The first accepted name wins: an empty option with the environment value "EN" gives English
    // even under a Chinese locale.
    if (Parse(strOption, &eLanguage) || Parse(strEnvironment, &eLanguage))
        return eLanguage;
    return locale.language() == QLocale::Chinese ? Language::Chinese : Language::English;
}

QString UiLanguage::FindTranslation(const QStringList& lstFolders)
{
    for (const QString& strFolder : lstFolders) {
        const QString strFile = QDir(strFolder).filePath(QLatin1String(kTranslationFile));
        // A folder that happens to bear the file's name is passed over.
        if (QFileInfo(strFile).isFile())
            return strFile;
    }
    return QString();
}

QString UiLanguage::QtTranslationsFolder()
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
#else
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath);
#endif
}

bool UiLanguage::Install(QCoreApplication* pApp, Language eLanguage, const QStringList& lstFolders)
{
    auto* pTranslator = new QTranslator(pApp);
    bool bLoaded = false;
    if (eLanguage == Language::English) {
        const QString strFile = FindTranslation(lstFolders);
        bLoaded = !strFile.isEmpty() && pTranslator->load(strFile);
    } else {
        // Qt's own texts are English unless translated; a missing Qt
        // translation leaves them so.
        bLoaded = pTranslator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                                    QStringLiteral("_"), QtTranslationsFolder());
    }
    if (!bLoaded) {
        delete pTranslator;
        // Without a translator the program's texts stay Chinese, which satisfies a request for
        // Chinese but not one for English.
        return eLanguage == Language::Chinese;
    }
    QCoreApplication::installTranslator(pTranslator);
    return true;
}
