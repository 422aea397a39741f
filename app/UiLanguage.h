// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

// The language of the interface and the translations that give it.
//
// The texts are Chinese in the program; the English translation replaces
// them. "--lang" beats the environment variable STAGORA_LANG, which beats the
// user's locale: a Chinese locale keeps the Chinese texts, any other gets
// English. Qt's own texts (standard dialogs, message box buttons) follow the
// same choice through Qt's qtbase translation.
class UiLanguage
{
public:
    enum class Language { Chinese, English };

    static constexpr const char* kEnvironmentVariable = "STAGORA_LANG";
    static constexpr const char* kTranslationFile = "Veltrano_en.qm";

    // "zh" or "en" (any case); false for anything else.
    static bool Parse(const QString& strName, Language* pLanguage);
    // strOption: the --lang value, strEnvironment: the variable's value, each
    // empty when not given. An environment value that Parse refuses is
    // passed over.
    static Language Choose(const QString& strOption, const QString& strEnvironment, const QLocale& locale);
    // The translation file in the first of lstFolders that holds it, or empty.
    static QString FindTranslation(const QStringList& lstFolders);
    // The folder of Qt's own translations (qtbase_zh_CN.qm) for the Qt the
    // program runs on.
    static QString QtTranslationsFolder();

    // Installs on pApp (and parents to it) the translators for eLanguage: for
    // English the program's translation from the first folder that holds it,
    // for Chinese Qt's own Chinese texts. Returns false when English was
    // asked for and no translation was found (the texts stay Chinese).
    static bool Install(QCoreApplication* pApp, Language eLanguage, const QStringList& lstFolders);
};
