// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/Stagora.h"
#include "app/StagoraResources.h"
#include "app/UiLanguage.h"
#include "panels/AboutDlg.h"
#include "support/TestSupport.h"
#include "view/SettingDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace {

// The range is wider than the ideographs: it starts at U+3000 and so also takes in marks such as
// the enumeration comma U+3001. One such character is enough for true.
bool HasHan(const QString& str)
{
    for (const QChar ch : str)
        if (ch.unicode() >= 0x3000 && ch.unicode() <= 0x9FFF)
            return true;
    return false;
}

// Every visible text of a window and its children: "objectName: text".
QStringList Texts(QWidget* pTop)
{
    QStringList lst;
    lst << pTop->objectName() + QLatin1String(" title: ") + pTop->windowTitle();
    // Searches all levels below pTop but not pTop itself, which is why its title is added first.
    // Visibility is not asked for, since the tests never show their windows.
    const QList<QWidget*> lstWidgets = pTop->findChildren<QWidget*>();
    for (QWidget* pWidget : lstWidgets) {
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
            // Buttons without text or tip add no entry, while labels are listed even when empty.
            if (!pButton->text().isEmpty())
                lst << pButton->objectName() + QLatin1String(": ") + pButton->text();
            if (!pButton->toolTip().isEmpty())
                lst << pButton->objectName() + QLatin1String(" tip: ") + pButton->toolTip();
        } else if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
            lst << pLabel->objectName() + QLatin1String(": ") + pLabel->text();
        }
    }
    return lst;
}

// Texts that do not fit their widget (button: icon, gap and text; label: indent and text).
QStringList Clipped(QWidget* pTop)
{
    QStringList lst;
    const QList<QWidget*> lstWidgets = pTop->findChildren<QWidget*>();
    for (QWidget* pWidget : lstWidgets) {
        int nNeeded = 0;
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget)) {
            if (pButton->text().isEmpty())
                continue;
            // With a 24 pixel icon and a text 60 pixels wide the button needs 24 + 4 + 60 + 8 =
            // 96.
            const int nIcon = pButton->icon().isNull() ? 0 : pButton->iconSize().width() + 4;
            nNeeded = nIcon + pButton->fontMetrics().horizontalAdvance(pButton->text()) + 8;
        } else if (auto* pLabel = qobject_cast<QLabel*>(pWidget)) {
            // QLabel gives -1 when no indent is set, so qMax keeps that from reducing the needed
            // width.
            nNeeded = qMax(0, pLabel->indent()) + pLabel->fontMetrics().horizontalAdvance(pLabel->text()) + 2;
        } else {
            continue;
        }
        // An exact fit passes. The entry names the widget and both widths, so a failure tells how
        // many pixels are lacking.
        if (nNeeded > pWidget->width())
            lst << QStringLiteral("%1 needs %2 of %3").arg(pWidget->objectName()).arg(nNeeded).arg(pWidget->width());
    }
    return lst;
}

} // namespace

// Builds the main window and the two dialogs with and without the English translation and inspects
// their texts. A test that wants English calls Install() before it creates a window; cleanup()
// takes the translation out again, so each test and row starts with the built-in Chinese.
class TestTranslation : public QObject
{
    Q_OBJECT

private:
    // Stays null in tests that run in Chinese. The application does not take ownership of an
    // installed translator, so it has to live here for as long as it is in use.
    std::unique_ptr<QTranslator> m_pTranslator;

    void Install()
    {
        // The file the build writes next to the program, found the way the
        // program finds it.
        const QString strFile = UiLanguage::FindTranslation({TestSupport::BinaryPath(QString())});
        QVERIFY2(!strFile.isEmpty(), "Veltrano_en.qm not built next to the program");
        m_pTranslator = std::make_unique<QTranslator>();
        QVERIFY(m_pTranslator->load(strFile));
        QApplication::installTranslator(m_pTranslator.get());
    }

private slots:
    void initTestCase()
    {
        StagoraInitResources();
        // The desktop's default font (the generic Unix theme's "Sans Serif" 9 pt);
        // the offscreen platform used by the tests would otherwise measure with 12 pt.
        QApplication::setFont(QFont(QStringLiteral("Sans Serif"), 9));
    }

    // Runs after failed tests too. The translator is taken out of the application first and
    // destroyed afterwards.
    void cleanup()
    {
        if (m_pTranslator)
            QApplication::removeTranslator(m_pTranslator.get());
        m_pTranslator.reset();
    }

    void builtInTextsAreChinese()
    {
        Stagora window(nullptr, nullptr);
        const QStringList lst = Texts(&window);
        // The colon and space in the filter pick the caption's entry; the tool tip is listed as
        // "lineButton tip: " and does not match.
        QVERIFY(lst.filter(QStringLiteral("lineButton: ")).first().endsWith(QString::fromUtf8("直线")));
        QVERIFY(lst.filter(QStringLiteral("remarkGroup: ")).first().endsWith(QString::fromUtf8("工具箱")));
    }

    void everyTextHasAnEnglishTranslation()
    {
        Install();
        Stagora window(nullptr, nullptr);
        AboutDlg about;
        SettingDlg settings(nullptr, nullptr);
        const QStringList lst = Texts(&window) + Texts(&about) + Texts(&settings);
        // Guards the loop below: with an empty or nearly empty list it would pass without having
        // checked anything.
        QVERIFY(lst.size() > 40);
        for (const QString& strText : lst)
            QVERIFY2(!HasHan(strText), qPrintable(strText));
        // Compares whole entries, so these lines also catch texts that are free of Chinese but
        // wrong or empty.
        QVERIFY(lst.contains(QStringLiteral("lineButton: Line")));
        QVERIFY(lst.contains(QStringLiteral("photoButton: Photo")));
        QVERIFY(lst.contains(QStringLiteral("AboutDlg title: About")));
        QVERIFY(lst.contains(QStringLiteral("SettingDlg title: Settings")));
    }

    void shortcutListIsEnglish()
    {
        Install();
        AboutDlg about;
        auto* pList = about.findChild<QPlainTextEdit*>(QStringLiteral("shortcutList"));
        QVERIFY(pList);
        const QString strList = pList->toPlainText();
        QVERIFY2(!HasHan(strList), qPrintable(strList));
        // The tab divides the keys from the description, so it is part of what the list must
        // contain.
        QVERIFY(strList.contains(QStringLiteral("Left, Right, Up, Down\tPan the zoomed picture")));
        QVERIFY(strList.contains(QStringLiteral("0\tPicture back to 1")));
    }

    void textsFitTheirButtons_data()
    {
        QTest::addColumn<bool>("english");
        // Both languages are measured because the same widgets have to hold either set of texts.
        QTest::newRow("Chinese") << false;
        QTest::newRow("English") << true;
    }
    void textsFitTheirButtons()
    {
        QFETCH(bool, english);
        if (english)
            Install();
        Stagora window(nullptr, nullptr);
        AboutDlg about;
        SettingDlg settings(nullptr, nullptr);
        const QStringList lstClipped = Clipped(&window) + Clipped(&about) + Clipped(&settings);
        // The clipped texts of all three windows are gathered first, so one failing run names
        // every widget that is too narrow.
        QVERIFY2(lstClipped.isEmpty(), qPrintable(lstClipped.join(QLatin1String("; "))));
    }
};

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
