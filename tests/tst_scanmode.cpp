// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Scan mode in the main window, with a scripted camera that shows a page
// photographed on a desk: the outline over the live picture, pages added with
// the photo button and Space, moved, turned and removed, saved as one
// searchable PDF in the snapshot folder on a worker thread, a cancelled save,
// the settings, and the English texts.
#include "app/Stagora.h"
#include "app/StagoraResources.h"
#include "panels/FullScreenButton.h"
#include "panels/PageOutlineOverlay.h"
#include "panels/ScanButton.h"
#include "panels/ScanPanel.h"
#include "panels/SettingPanel.h"
#include "panels/ToolView.h"
#include "support/ButtonPicture.h"
#include "support/PagePhoto.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "support/TestSupport.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// Blocks for up to 60 seconds and returns standard output only. If the program cannot be started
// the result is empty, and the callers' searches for expected text then fail.
QString Run(const QString& strProgram, const QStringList& args)
{
    QProcess process;
    process.start(strProgram, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Looks at UTF-16 units from U+3000 to U+9FFF, which takes in Chinese punctuation such as U+3002
// as well as the characters. "页" (U+9875) counts, "P" (U+0050) does not.
bool HasHan(const QString& str)
{
    for (const QChar ch : str)
        if (ch.unicode() >= 0x3000 && ch.unicode() <= 0x9FFF)
            return true;
    return false;
}

} // namespace

// The photo is made once and shared; settings, save folder and device manager are made anew around
// each test. A test builds its window on the raw pointers m_pStore and m_pMgr and holds it in a
// local variable, so the window is gone before cleanup() takes those objects away. Keep windows
// local for that reason.
class TestScanMode : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scanButtonOverThePicture();
    void outlineFollowsThePage();
    void pagesAddedEditedAndSaved();
    void cancelledSaveLeavesNoFile();
    void missingLanguageDataIsSaid();
    void languageAndLookAreSettings();
    void englishTexts();

private:
    // The window in scan mode with the page photo on the camera, shown, the
    // page seen; null when that does not happen.
    std::unique_ptr<Stagora> OpenScanMode();
    static void Click(QWidget* pTop, const char* pszButton);
    // Lies under the SavePath that init() stores. The folder need not exist before something is
    // saved; listing a missing folder gives an empty list, which the checks for "no file" accept.
    QString SnapshotFolder() const { return m_pSaveDir->path() + QStringLiteral("/Screenshot"); }

    std::unique_ptr<ScopedSettings> m_pSettings;
    // Borrowed from m_pSettings, so it is good only from init() to cleanup().
    QSettings* m_pStore = nullptr; // the window's settings
    std::unique_ptr<ScriptedDeviceMgr> m_pMgr;
    std::unique_ptr<QTemporaryDir> m_pSaveDir;
    PagePhoto m_photo;
};

// Runs once, before the first init(). The page is photographed turned and tilted, so its outline
// is not simply the picture's edge. "HOMEWORK NINE" is the line that the saved PDF is later
// searched for.
void TestScanMode::initTestCase()
{
    StagoraInitResources();
    PagePhoto::Shot shot;
    shot.dTurnDegrees = 9;
    shot.dTiltDegrees = 6;
    QStringList lines = {QStringLiteral("HOMEWORK NINE")};
    lines += PagePhoto::EnglishLines(8, 9);
    m_photo = PagePhoto::Take(PagePhoto::PrintPage(lines, 18), shot);
}

// Everything is stored before a window exists, so a window built by a test starts from these
// values. A test that wants other settings must overwrite them before it opens its window.
void TestScanMode::init()
{
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pStore = m_pSettings->Settings();
    m_pSaveDir = std::make_unique<QTemporaryDir>();
    m_pStore->beginGroup(QStringLiteral("Setting"));
    m_pStore->setValue(QStringLiteral("SavePath"), m_pSaveDir->path());
    m_pStore->endGroup();
    // English reads fastest; the Chinese default is covered by the PDF writer's tests.
    m_pStore->beginGroup(QStringLiteral("Scan"));
    m_pStore->setValue(QStringLiteral("Languages"), QStringLiteral("eng"));
    m_pStore->endGroup();
    m_pMgr = std::make_unique<ScriptedDeviceMgr>();
    const QImage picture = m_photo.m_picture;
    // The picture is captured by value, so the factory does not depend on this object. QImage
    // shares its pixels, so handing the photo to each new camera costs little.
    m_pMgr->SetFactory([picture](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        pCamera->SetFrame(picture);
        return pCamera;
    });
    m_pMgr->AddDevice("Cam");
}

void TestScanMode::cleanup()
{
    m_pMgr.reset();
    m_pSettings.reset();
    m_pSaveDir.reset();
}

// A click on a disabled button does nothing in Qt, so the enabled check turns a silent miss into a
// failure that names the button. click() runs directly connected slots before it returns, which
// lets callers check some results at once. A failed check returns from Click() alone; the calling
// test goes on, already marked as failed.
void TestScanMode::Click(QWidget* pTop, const char* pszButton)
{
    auto* pButton = pTop->findChild<QPushButton*>(QLatin1String(pszButton));
    QVERIFY2(pButton, pszButton);
    QVERIFY2(pButton->isEnabled(), pszButton);
    pButton->click();
}

// Goes the way a user does: show the window, move the mouse over the picture, press the scan
// button, wait until the page is recognised. It reports trouble by returning null, since QVERIFY's
// bare return cannot be used in a function with a result; callers must check before using the
// window. Ownership passes to the caller.
std::unique_ptr<Stagora> TestScanMode::OpenScanMode()
{
    auto window = std::make_unique<Stagora>(m_pStore, m_pMgr.get());
    window->resize(1256, 772);
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    // The scan button shows while the mouse is over the picture: it comes
    // there from the tool box.
    VideoRenderWidget* pPicture = window->GetVideoView()->GetRenderWidget();
    QTest::mouseMove(window->findChild<ToolView*>(), QPoint(50, 50));
    QTest::mouseMove(pPicture, pPicture->rect().center());
    auto* pButton = window->findChild<ScanButton*>(QStringLiteral("scanButton"));
    // qWaitFor keeps the event loop running while it waits, so the mouse move can be handled and
    // the button shown.
    if (!pButton || !QTest::qWaitFor([&] { return pButton->isVisible(); }, 5000)) {
        qWarning("the scan button did not show over the picture");
        return nullptr;
    }
    QTest::mouseClick(pButton, Qt::LeftButton);
    // The camera's picture is on the screen once the page is seen in it.
    ScanPanel* pPanel = window->GetScanPanel();
    // The panel pointer is tested first because the waiting lambda uses it. The long limit covers
    // the camera's start and the first search for the page.
    if (!pPanel || !QTest::qWaitFor([&] { return pPanel->Overlay()->Outline().IsFound(); }, 30000)) {
        qWarning("scan mode did not open, or the page was not seen");
        return nullptr;
    }
    return window;
}

// The scan button stands over the picture beside the full-screen button and
// shows only while the mouse is over the picture; scan mode's panel takes its
// room from the picture, never from the left column.
void TestScanMode::scanButtonOverThePicture()
{
    // Builds the window itself instead of calling OpenScanMode(), because the states before the
    // button shows and before scan mode opens are part of what is checked.
    auto window = std::make_unique<Stagora>(m_pStore, m_pMgr.get());
    window->resize(1256, 772);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    VideoRenderWidget* pPicture = window->GetVideoView()->GetRenderWidget();
    auto* pButton = window->findChild<ScanButton*>(QStringLiteral("scanButton"));
    auto* pFullScreen = window->findChild<FullScreenButton*>(QStringLiteral("fullScreenButton"));
    QVERIFY(pButton && pFullScreen);
    QCOMPARE(pButton->parentWidget(), static_cast<QWidget*>(pPicture));
    const QList<QWidget*> leftColumn {window->findChild<ToolView*>(), window->findChild<SettingPanel*>()};
    QList<QRect> leftBefore;
    // Kept from before scan mode opens, to be compared with the same two panels afterwards.
    for (const QWidget* pPanel : leftColumn)
        leftBefore << pPanel->geometry();
    QCOMPARE(leftBefore.at(1).width(), 200);

    QTest::mouseMove(leftColumn.first(), QPoint(50, 50));
    QVERIFY(!pButton->isVisible());
    QTest::mouseMove(pPicture, pPicture->rect().center());
    QTRY_VERIFY(pButton->isVisible());
    QVERIFY(pFullScreen->isVisible());
    // The place is worked out from the picture's present size. The same check is repeated once the
    // panel has narrowed the picture, so a button left at its old place would fail there.
    QCOMPARE(pButton->pos(), PictureButton::PlaceIn(pPicture->size(), 2));
    QVERIFY(pButton->geometry().right() < pFullScreen->geometry().left());
    QCOMPARE(pButton->geometry().top(), pFullScreen->geometry().top());
    QVERIFY(ButtonPicture::Shows(pButton, QStringLiteral("Scan.png")));

    QTest::mouseClick(pButton, Qt::LeftButton);
    QVERIFY(window->IsScanning());
    QVERIFY(ButtonPicture::Shows(pButton, QStringLiteral("ScanSel.png")));
    // The window may not grow to make room for the panel. Together with the unchanged left column
    // this leaves the picture as the part that gives way.
    QCOMPARE(window->size(), QSize(1256, 772));
    for (int i = 0; i < leftColumn.size(); ++i)
        QCOMPARE(leftColumn.at(i)->geometry(), leftBefore.at(i));
    const QRect panel = window->GetScanPanel()->geometry();
    // QRect::right() is the last column inside the rectangle, so the neighbour starts one further
    // on. In the same way a window 1256 wide ends at column 1255.
    QCOMPARE(panel.left(), window->GetVideoView()->geometry().right() + 1);
    QCOMPARE(panel.right(), window->width() - 1);
    // The buttons follow the narrower picture.
    QCOMPARE(pButton->pos(), PictureButton::PlaceIn(pPicture->size(), 2));

    // In full screen there is no scan panel, and no button to open it.
    window->SetPresenting(true);
    QVERIFY(!window->GetScanPanel()->isVisible());
    QVERIFY(!pButton->isVisible());
    // The mouse comes over the picture again.
    QEvent enter(QEvent::Enter);
    // The Enter event is sent straight to the picture and handled before the call returns, so no
    // real mouse movement or waiting is needed. sendEvent() does not take the event over, so the
    // same object can be sent again below.
    QCoreApplication::sendEvent(pPicture, &enter);
    // The full-screen button appearing proves that the event arrived; the scan button staying
    // hidden is then due to full screen and not to a lost event.
    QVERIFY(pFullScreen->isVisible());
    QVERIFY(!pButton->isVisible());
    window->SetPresenting(false);
    // The panel comes back without another click on the scan button: full screen only hides it and
    // does not end scan mode.
    QVERIFY(window->GetScanPanel()->isVisible());

    QCoreApplication::sendEvent(pPicture, &enter);
    QVERIFY(pButton->isVisible());
    QTest::mouseClick(pButton, Qt::LeftButton);
    QVERIFY(!window->IsScanning());
    QVERIFY(ButtonPicture::Shows(pButton, QStringLiteral("Scan.png")));
    QVERIFY(!window->GetScanPanel()->isVisible());
    // With the panel gone the picture reaches the window's last column again.
    QCOMPARE(window->GetVideoView()->geometry().right(), window->width() - 1);
}

void TestScanMode::outlineFollowsThePage()
{
    auto window = OpenScanMode();
    QVERIFY(window && window->IsScanning());
    ScanPanel* pPanel = window->GetScanPanel();
    QVERIFY(pPanel && pPanel->isVisible());
    // The panel stands beside the picture.
    QVERIFY(pPanel->geometry().left() >= window->GetVideoView()->geometry().right());
    PageOutlineOverlay* pOverlay = pPanel->Overlay();
    QTRY_VERIFY_WITH_TIMEOUT(pOverlay->Outline().IsFound(), 10000);
    QVERIFY(pOverlay->isVisible());
    // The outline is measured against the corners known from making the photo, with the same limit
    // of 1 percent as the command line test.
    QVERIFY2(m_photo.CornerErrorPercent(pOverlay->Outline().Corners()) <= 1.0, qPrintable(pOverlay->Outline().Text()));

    // Leaving scan mode takes the outline and the panel away.
    Click(pPanel, "closeButton");
    // The panel and the overlay are still read through their old pointers after closing, so
    // leaving scan mode must hide them and not delete them.
    QVERIFY(!window->IsScanning());
    QVERIFY(!pPanel->isVisible());
    QVERIFY(!pOverlay->isVisible());
}

// Follows two pages from the camera to the finished PDF. The second page is turned and moved to
// the front, so size and order can be told apart again in the file: page 1 lying, page 2 upright.
void TestScanMode::pagesAddedEditedAndSaved()
{
    auto window = OpenScanMode();
    QVERIFY(window);
    ScanPanel* pPanel = window->GetScanPanel();
    // A spy records only what is emitted after it is made, so it has to stand before the first
    // click.
    QSignalSpy added(pPanel, &ScanPanel::PageAdded);
    // The photo button and Space add pages instead of taking snapshots.
    Click(window.get(), "photoButton");
    // A page may arrive some time after the click. Waiting for the count before asking for the
    // next page keeps the two requests apart.
    QTRY_COMPARE_WITH_TIMEOUT(pPanel->Pages().Count(), 1, 10000);
    QTest::keyClick(window.get(), Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(pPanel->Pages().Count(), 2, 10000);
    QCOMPARE(added.count(), 2);
    QVERIFY(QDir(SnapshotFolder()).entryList({QStringLiteral("*.jpg")}, QDir::Files).isEmpty());
    // Straightened: upright A4.
    const QImage first = pPanel->Pages().At(0).Shown();
    // A4 is 297 by 210, a ratio of about the square root of 2. Within 2 percent a page 1000 wide
    // may be 1386 to 1442 high. The cast keeps the division from being done in whole numbers.
    QVERIFY2(std::fabs(static_cast<double>(first.height()) / first.width() / std::sqrt(2.0) - 1.0) <= 0.02,
             qPrintable(QStringLiteral("%1 x %2").arg(first.width()).arg(first.height())));

    auto* pList = pPanel->findChild<QListWidget*>(QStringLiteral("pageList"));
    QCOMPARE(pList->count(), 2);
    // Turn the second page, move it first, add a third and remove it.
    pList->setCurrentRow(1);
    Click(pPanel, "turnButton");
    QCOMPARE(pPanel->Pages().At(1).Shown().size(), first.size().transposed());
    // The selection moves along with the page, from row 1 to row 0, so a further button press
    // would still act on the same page.
    Click(pPanel, "upButton");
    QCOMPARE(pPanel->Pages().At(0).Shown().size(), first.size().transposed());
    QCOMPARE(pList->currentRow(), 0);
    Click(pPanel, "addButton");
    QTRY_COMPARE_WITH_TIMEOUT(pPanel->Pages().Count(), 3, 10000);
    // A new page goes to the end and becomes the current one. The remove button therefore takes
    // this third page and leaves the turned and the upright one.
    QCOMPARE(pList->currentRow(), 2);
    Click(pPanel, "removeButton");
    QCOMPARE(pPanel->Pages().Count(), 2);

    // Two saves: two files named like snapshots, neither over the other.
    QSignalSpy finished(pPanel, &ScanPanel::SaveFinished);
    // The saves follow each other quickly, so both may fall within the same second; the second
    // file still needs a name of its own.
    for (int nSave = 1; nSave <= 2; ++nSave) {
        Click(pPanel, "saveButton");
        // Checked without waiting: the click only starts the save, and the state must be set by
        // the time it returns.
        QVERIFY(pPanel->IsSaving());
        // The window stays live: the list cannot change under the save.
        QVERIFY(!pPanel->findChild<QPushButton*>(QStringLiteral("removeButton"))->isEnabled());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), nSave, 120000);
        // The signal's first argument is empty when no file was written, as in the cancelled save;
        // on failure the panel's status text tells why.
        QVERIFY2(!finished.last().at(0).toString().isEmpty(), qPrintable(pPanel->StatusText()));
    }
    const QStringList files = QDir(SnapshotFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(files.size(), 2);
    // Eight digits, a dash and six digits, with an optional dash and number for a name already
    // taken. Hidden files are in the list too, so a leftover working file would fail the count or
    // this pattern.
    for (const QString& strFile : files)
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}(-\\d+)?\\.pdf$")).match(strFile).hasMatch(),
                 qPrintable(strFile));
    const QString strPdf = QDir(SnapshotFolder()).filePath(files.first());
    QVERIFY(Run(QStringLiteral("pdfinfo"), {strPdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    // Page 1 is the turned page (A4 lying), page 2 upright and searchable.
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Page +1 size: +([\\d.]+) x ([\\d.]+)"))
            .match(Run(QStringLiteral("pdfinfo"),
                       {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("2"), strPdf}));
    QVERIFY(size.hasMatch());
    // In points of 1/72 inch, 297 mm is 841.9 and 210 mm is 595.3. A lying page is thus about 842
    // by 595, and 2 points are allowed for rounding.
    QVERIFY2(std::fabs(size.captured(1).toDouble() - 842) < 2 && std::fabs(size.captured(2).toDouble() - 595) < 2,
             qPrintable(size.captured(0)));
    // Only page 2 is extracted, so finding the heading proves both that it can be searched and
    // that the upright page comes second.
    const QString strPage2 =
        Run(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                          QStringLiteral("2"), strPdf, QStringLiteral("-")});
    QVERIFY2(strPage2.contains(QStringLiteral("HOMEWORK NINE")), qPrintable(strPage2));

    // Out of scan mode the photo button takes snapshots again.
    Click(pPanel, "closeButton");
    Click(window.get(), "photoButton");
    // Just one picture: neither the photo button nor Space left a snapshot while scan mode was on.
    // It is counted right after the click, so the snapshot has to be written by then.
    QCOMPARE(QDir(SnapshotFolder()).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 1);
}

void TestScanMode::cancelledSaveLeavesNoFile()
{
    auto window = OpenScanMode();
    QVERIFY(window);
    ScanPanel* pPanel = window->GetScanPanel();
    for (int i = 1; i <= 3; ++i) {
        Click(pPanel, "addButton");
        QTRY_COMPARE_WITH_TIMEOUT(pPanel->Pages().Count(), i, 10000);
    }
    QSignalSpy finished(pPanel, &ScanPanel::SaveFinished);
    Click(pPanel, "saveButton");
    auto* pCancel = pPanel->findChild<QPushButton*>(QStringLiteral("cancelButton"));
    QVERIFY(pCancel->isVisible());
    // No events are processed between starting the save and cancelling it, so a result queued to
    // the window cannot be handled before the cancel.
    pCancel->click();
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 60000);
    // A cancelled save still reports its end, once, with an empty path. Whoever waits for
    // SaveFinished is not left hanging.
    QCOMPARE(finished.first().at(0).toString(), QString());
    QVERIFY(!pPanel->IsSaving());
    QVERIFY(!pCancel->isVisible());
    // Hidden files count as well, so a half-written file under a hidden name would be noticed.
    QCOMPARE(QDir(SnapshotFolder()).entryList(QDir::Files | QDir::Hidden), QStringList());
    // The pages are still there for another try.
    QCOMPARE(pPanel->Pages().Count(), 3);
}

void TestScanMode::missingLanguageDataIsSaid()
{
    // Replaces the "eng" from init() and has to come before the window is opened, as the panel is
    // expected to start with this value.
    m_pStore->beginGroup(QStringLiteral("Scan"));
    m_pStore->setValue(QStringLiteral("Languages"), QStringLiteral("eng+nosuchlang"));
    m_pStore->endGroup();
    auto window = OpenScanMode();
    QVERIFY(window);
    ScanPanel* pPanel = window->GetScanPanel();
    QCOMPARE(pPanel->Languages(), QStringLiteral("eng+nosuchlang"));
    Click(pPanel, "addButton");
    QTRY_COMPARE_WITH_TIMEOUT(pPanel->Pages().Count(), 1, 10000);
    Click(pPanel, "saveButton");
    // The save is refused within the click itself, so there is no SaveFinished to wait for and the
    // status text can be read at once.
    QVERIFY(!pPanel->IsSaving());
    QVERIFY2(pPanel->StatusText().contains(QStringLiteral("no language data for nosuchlang")),
             qPrintable(pPanel->StatusText()));
    QVERIFY(!QDir(SnapshotFolder()).exists() || QDir(SnapshotFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

void TestScanMode::languageAndLookAreSettings()
{
    {
        // This window lives in an inner block, so it is destroyed before the stored values are
        // read and before a second window is opened on the same settings.
        auto window = OpenScanMode();
        QVERIFY(window);
        ScanPanel* pPanel = window->GetScanPanel();
        QCOMPARE(pPanel->Languages(), QStringLiteral("eng"));
        auto* pLanguages = pPanel->findChild<QComboBox*>(QStringLiteral("languageBox"));
        // Found by the data behind the entry, not by its visible text, so the test does not depend
        // on the interface language. A missing entry gives -1, which clears the choice, and the
        // checks below would then fail.
        pLanguages->setCurrentIndex(pLanguages->findData(QStringLiteral("chi_sim+eng")));
        auto* pLooks = pPanel->findChild<QComboBox*>(QStringLiteral("lookBox"));
        pLooks->setCurrentIndex(2);
        QCOMPARE(pPanel->Look(), PageLook::DocumentGray);
        // A grey page comes out grey.
        Click(pPanel, "addButton");
        QTRY_COMPARE_WITH_TIMEOUT(pPanel->Pages().Count(), 1, 10000);
        // Shows that the chosen look reaches the page's pixels and is not merely remembered by the
        // box.
        QCOMPARE(pPanel->Pages().At(0).Shown().format(), QImage::Format_Grayscale8);
    }
    m_pStore->beginGroup(QStringLiteral("Scan"));
    QCOMPARE(m_pStore->value(QStringLiteral("Languages")).toString(), QStringLiteral("chi_sim+eng"));
    QCOMPARE(m_pStore->value(QStringLiteral("Look")).toInt(), 2);
    m_pStore->endGroup();
    // Nothing is chosen in this window, so its language and look can only come from the settings.
    auto window = OpenScanMode();
    QVERIFY(window);
    QCOMPARE(window->GetScanPanel()->Languages(), QStringLiteral("chi_sim+eng"));
    QCOMPARE(window->GetScanPanel()->Look(), PageLook::DocumentGray);
}

void TestScanMode::englishTexts()
{
    // The translation is loaded by its bare file name, which QTranslator looks for in the current
    // folder.
    QVERIFY(QDir::setCurrent(TestSupport::BinaryPath(QString())));
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral("Veltrano_en.qm")));
    // Installed before the window is built, so texts set while it is being constructed are already
    // translated.
    QCoreApplication::installTranslator(&translator);
    auto window = OpenScanMode();
    QVERIFY(window);
    Click(window->GetScanPanel(), "addButton");
    QTRY_COMPARE_WITH_TIMEOUT(window->GetScanPanel()->Pages().Count(), 1, 10000);
    QStringList texts;
    // The scan button sits on the picture and not in the panel, so the loop below would miss it.
    // It has to go in first, because texts.first() is checked as its tool tip.
    texts << window->findChild<QPushButton*>(QStringLiteral("scanButton"))->toolTip();
    for (QWidget* pWidget : window->GetScanPanel()->findChildren<QWidget*>()) {
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
            texts << pButton->text();
        else if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
            texts << pLabel->text();
        else if (auto* pBox = qobject_cast<QComboBox*>(pWidget))
            for (int i = 0; i < pBox->count(); ++i)
                texts << pBox->itemText(i);
    }
    // List entries are not widgets, so findChildren() does not return them. The wildcard "*"
    // matches each entry, here the page just added.
    for (QListWidgetItem* pItem :
         window->GetScanPanel()->findChild<QListWidget*>()->findItems(QStringLiteral("*"), Qt::MatchWildcard))
        texts << pItem->text();
    // The texts are copies by now, so taking the translator away does not change what is checked.
    QCoreApplication::removeTranslator(&translator);
    for (const QString& strText : texts)
        QVERIFY2(!HasHan(strText), qPrintable(strText));
    // The absence of Chinese would also hold for empty texts, so three known English ones are
    // asked for: a button, the tool tip and a list entry.
    QVERIFY(texts.contains(QStringLiteral("Save PDF")));
    QVERIFY(texts.first().startsWith(QStringLiteral("Scan pages")));
    QVERIFY(texts.contains(QStringLiteral("Page 1")));
}

QTEST_MAIN(TestScanMode)
#include "tst_scanmode.moc"
