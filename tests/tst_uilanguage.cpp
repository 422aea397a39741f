// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The interface language: --lang, STAGORA_LANG and the locale, where the
// English translation is found, and Qt's own texts following the choice.
#include "app/UiLanguage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {

// Checks how the interface language is chosen and how its texts are installed. The table-driven
// tests feed UiLanguage in three stages: Choose picks a language from option, variable and locale,
// FindTranslation searches a list of folders, and Install puts the texts into the running
// application. The helpers Ok and Settings ask for a text at the moment of the call, so they show
// which translators are installed just then. Translators belong to the one application object that
// all tests share, so cleanup takes them out between rows.
QString Ok()
{
    return QCoreApplication::translate("QPlatformTheme", "OK");
}
QString Settings()
{
    // The source text is itself Chinese: with no translator for it, translate returns it
    // unchanged, so Chinese needs no file and English does.
    return QCoreApplication::translate("SettingDlg", "设置");
}

} // namespace

// addColumn and QFETCH carry the enum by its meta type, which Qt 5 knows only through this
// declaration.
Q_DECLARE_METATYPE(UiLanguage::Language)

class TestUiLanguage : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this after every data row, not just once per test function.
    void cleanup();

    void choice_data();
    void choice();
    void translationFileSearch_data();
    void translationFileSearch();
    void installedTexts_data();
    void installedTexts();
};

void TestUiLanguage::cleanup()
{
    // Every translator Install made is a child of the application.
    for (QTranslator* pTranslator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
        // A translator left from the "English" row could still turn 设置 into "Settings" in the next
        // row, which expects the Chinese text.
        QCoreApplication::removeTranslator(pTranslator);
        delete pTranslator;
    }
}

void TestUiLanguage::choice_data()
{
    using L = UiLanguage::Language;
    // A null option or environment stands for one that was not given.
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<L>("expected");
    QTest::newRow("Chinese locale") << QString() << QString() << "zh_CN" << L::Chinese;
    QTest::newRow("Taiwanese locale") << QString() << QString() << "zh_TW" << L::Chinese;
    QTest::newRow("English locale") << QString() << QString() << "en_US" << L::English;
    QTest::newRow("German locale") << QString() << QString() << "de_DE" << L::English;
    QTest::newRow("C locale") << QString() << QString() << "C" << L::English;
    QTest::newRow("variable over an English locale") << QString() << "zh"
                                                     << "en_US" << L::Chinese;
    QTest::newRow("variable over a Chinese locale") << QString() << "en"
                                                    << "zh_CN" << L::English;
    // The locale is Chinese here, so treating "fr" as a request for English would fail the row.
    QTest::newRow("unknown variable: the locale") << QString() << "fr"
                                                  << "zh_CN" << L::Chinese;
    // Variable and locale both say Chinese, so only the option can give English.
    QTest::newRow("option over the variable") << "en"
                                              << "zh"
                                              << "zh_CN" << L::English;
    // If the capitals were not understood, en_GB would give English.
    QTest::newRow("option in capitals") << "ZH" << QString() << "en_GB" << L::Chinese;
}

void TestUiLanguage::choice()
{
    QFETCH(QString, option);
    QFETCH(QString, environment);
    QFETCH(QString, locale);
    QFETCH(UiLanguage::Language, expected);
    QCOMPARE(UiLanguage::Choose(option, environment, QLocale(locale)), expected);
}

void TestUiLanguage::translationFileSearch_data()
{
    QTest::addColumn<QStringList>("holders"); // of the folders a, b, c: those with the file
    QTest::addColumn<QString>("expected");
    QTest::newRow("working folder first") << QStringList {"a", "b", "c"} << "a";
    QTest::newRow("then next to the program") << QStringList {"b", "c"} << "b";
    QTest::newRow("then the installed data") << QStringList {"c"} << "c";
    QTest::newRow("nowhere") << QStringList() << QString();
}

void TestUiLanguage::translationFileSearch()
{
    QFETCH(QStringList, holders);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QStringList lstFolders;
    for (const char* pszName : {"a", "b", "c"}) {
        QVERIFY(QDir(dir.path()).mkdir(QLatin1String(pszName)));
        // All three folders are searched in this order, whether they hold the file or not. With
        // holders b and c, a has only a directory of that name, so the result must be the path in
        // b.
        lstFolders << dir.filePath(QLatin1String(pszName));
        if (holders.contains(QLatin1String(pszName))) {
            QFile file(dir.filePath(QLatin1String(pszName)) + QStringLiteral("/Veltrano_en.qm"));
            // The file stays empty: it has to be found without being a loadable translation.
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            // A folder of that name does not count as the file.
            QVERIFY(QDir(lstFolders.last()).mkdir(QStringLiteral("Veltrano_en.qm")));
        }
    }
    // QString compares null and empty as equal, so either passes for "nowhere".
    QCOMPARE(UiLanguage::FindTranslation(lstFolders),
             expected.isEmpty() ? QString() : dir.filePath(expected) + QStringLiteral("/Veltrano_en.qm"));
}

void TestUiLanguage::installedTexts_data()
{
    using L = UiLanguage::Language;
    QTest::addColumn<L>("language");
    QTest::addColumn<bool>("fileFound");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("settings"); // the settings dialog's title
    QTest::addColumn<QString>("ok");       // Qt's own OK button
    QTest::newRow("English") << L::English << true << true << "Settings"
                             << "OK";
    // With no translator at all, both lookups return their source texts: 设置 and "OK".
    QTest::newRow("English without the file: Chinese stays") << L::English << false << false << "设置"
                                                             << "OK";
    QTest::newRow("Chinese, also in Qt's dialogs") << L::Chinese << true << true << "设置"
                                                   << "确定";
}

void TestUiLanguage::installedTexts()
{
    QFETCH(UiLanguage::Language, language);
    QFETCH(bool, fileFound);
    QFETCH(bool, result);
    QFETCH(QString, settings);
    QFETCH(QString, ok);
    QTemporaryDir empty;
    // The empty folder comes first, so Install has to search past it; without fileFound it is the
    // only one.
    QStringList lstFolders {empty.path()};
    if (fileFound)
        lstFolders << TestSupport::BinaryPath(QString());
    QCOMPARE(UiLanguage::Install(QCoreApplication::instance(), language, lstFolders), result);
    QCOMPARE(Settings(), settings);
    // Checked before Ok is compared, so a missing Qt package is named instead of showing up as
    // "OK" against 确定.
    if (language == UiLanguage::Language::Chinese)
        QVERIFY2(QFile::exists(UiLanguage::QtTranslationsFolder() + QStringLiteral("/qtbase_zh_CN.qm")),
                 "Qt's Chinese translation is not installed (Debian package qt6-translations-l10n, "
                 "qttranslations5-l10n for a Qt 5 build)");
    QCOMPARE(Ok(), ok);
}

// Translators need only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestUiLanguage)
#include "tst_uilanguage.moc"
