// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/StagoraResources.h"
#include "panels/ClassroomPanel.h"
#include "panels/OptionPanel.h"
#include "panels/RemarkView.h"
#include "panels/ToolView.h"
#include "sources/IDeviceMgr.h"
#include "support/ButtonPicture.h"
#include "support/ScopedSettings.h"

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Collects argument nArg of every recorded emission, in order, so one comparison checks both how
// often a signal came and with what: QList<int> {10} means exactly one emission, carrying 10.
QList<int> Ints(const QSignalSpy& spy, int nArg = 0)
{
    QList<int> lst;
    for (const QList<QVariant>& args : spy)
        lst << args.at(nArg).toInt();
    return lst;
}

// Records OptionSettingChanged (its colour travels by reference, which
// QSignalSpy cannot keep).
class PenSpy : public QList<QPair<int, QColor>>
{
public:
    // The lambda writes into this object, yet the connection ends with the panel and not with the
    // spy. A spy must therefore be declared after its panel, and the panel must emit nothing once
    // the spy is gone.
    explicit PenSpy(OptionPanel* pPanel)
    {
        // qMakePair copies the colour during the emission, so an entry keeps its value whatever
        // later happens to the referenced QColor.
        QObject::connect(pPanel, &OptionPanel::OptionSettingChanged, pPanel,
                         [this](int nSize, QColor& crColor) { append(qMakePair(nSize, crColor)); });
    }
};

// These two strings are compared with styleSheet() character by character, so a panel that writes
// the same colour with other spacing fails the tests.
const char* const kBlack = "color: rgb(0, 0, 0);";
const char* const kWhite = "color: rgb(255, 255, 255);";

// Ties a button's object name to the file name of its normal picture; the selected picture's name
// is derived from that by ButtonPicture::Sel().
struct ToolButton
{
    const char* szName;
    const char* szIcon;
};
// The order is the order on screen: toolPanelForm() computes each position from the index and
// pairs the entries with its own list of captions. A new tool has to go in at the same place in
// both lists.
const ToolButton kToolButtons[] = {
    {"lineButton", "Line.png"},         {"doodleButton", "Doodle.png"}, {"arrowButton", "Arrow.png"},
    {"triangleButton", "Triangle.png"}, {"rectButton", "Rect.png"},     {"roundButton", "Round.png"},
    {"textButton", "Text.png"},         {"eraserButton", "Erase.png"},  {"clearButton", "Clear.png"}};

// The position is the size index that OptionPanel reports, and the picture number is one higher:
// index 2 is "sizeWidth3" with "Line3.png".
const char* const kSizeButtons[] = {"sizeWidth1", "sizeWidth2", "sizeWidth3", "sizeWidth4"};
// Runs parallel to kColorIcons, and the row indexes of colourButtonsReportTheirColour_data() point
// into it, so a reordering must be made in all three places.
const char* const kColorButtons[] = {"blueButton", "redButton", "yellowButton", "blackButton", "moreButton"};
const char* const kColorIcons[] = {"Blue.png", "Red.png", "Yellow.png", "Black.png", "More.png"};

} // namespace

// Drives the panels through real button clicks and direct slot calls, then compares the emitted
// signals, the getters and the look of the buttons. The Selected... helpers turn that look into a
// list of object names and abort when a button is in a mixed state, so the tests need to compare
// lists only. Each test function, and each row of a data-driven one, gets new settings from
// init(); Store() fills them before a panel reads them.
class TestToolBox : public QObject
{
    Q_OBJECT

private:
    // Owns the settings of the running test row; m_pStore is only a borrowed pointer into it and
    // goes stale when this is reset.
    std::unique_ptr<ScopedSettings> m_pSettings;
    // What the objects under test are given.
    QSettings* m_pStore = nullptr;
    IDeviceMgr* m_pDeviceMgr = nullptr;

    // Finds a button by object name at any depth below the panel, so renaming an object in a panel
    // breaks the tests that use it.
    template <typename T> static QPushButton* Button(T* pPanel, const char* szName)
    {
        // The word template is needed because the type of pPanel depends on T; without it the
        // compiler reads the < as a comparison.
        auto* pButton = pPanel->template findChild<QPushButton*>(QLatin1String(szName));
        // qFatal() ends the whole run instead of failing one test. QVERIFY is no choice here, as
        // by default it expands to a plain return, which a function with a result cannot use.
        if (!pButton)
            qFatal("no button %s", szName);
        return pButton;
    }

    // Names of the tool buttons shown selected (selected picture and black text).
    static QStringList SelectedTools(RemarkView* pView)
    {
        QStringList lst;
        // Walks all nine buttons instead of stopping at the first selected one, so two tools lit
        // at once show up as a list of two names.
        for (const ToolButton& tb : kToolButtons) {
            QPushButton* pButton = Button(pView, tb.szName);
            // The QByteArray makes this a comparison of text and not of pointers. "clearButton" is
            // held to have no selected state, so its selected picture is never asked for and the
            // checks below demand its normal picture.
            const bool bSelPicture = tb.szName != QByteArray("clearButton")
                                     && ButtonPicture::Shows(pButton, ButtonPicture::Sel(QLatin1String(tb.szIcon)));
            const bool bNormalPicture = ButtonPicture::Shows(pButton, QLatin1String(tb.szIcon));
            // Equal flags mean that neither picture matches or that both do; in either case the
            // button's state cannot be told.
            if (bSelPicture == bNormalPicture)
                qFatal("%s shows neither or both pictures", tb.szName);
            // Black text has to go with the selected picture and any other style with the normal
            // one, so a panel that updates just one of the two is caught here.
            if (bSelPicture != (pButton->styleSheet() == QLatin1String(kBlack)))
                qFatal("%s: picture and text colour disagree", tb.szName);
            if (bSelPicture)
                lst << QLatin1String(tb.szName);
        }
        return lst;
    }

    static QStringList SelectedSizes(OptionPanel* pPanel)
    {
        QStringList lst;
        for (int i = 0; i < 4; ++i) {
            // The numbers in the picture names start at 1, so i = 0 gives "Line1.png". The plain
            // "Line.png" belongs to the line tool.
            const QString strIcon = QStringLiteral("Line%1.png").arg(i + 1);
            // Size buttons carry no text, so unlike for the tools and colours the picture alone
            // decides.
            if (ButtonPicture::Shows(Button(pPanel, kSizeButtons[i]), ButtonPicture::Sel(strIcon)))
                lst << QLatin1String(kSizeButtons[i]);
            else if (!ButtonPicture::Shows(Button(pPanel, kSizeButtons[i]), strIcon))
                qFatal("%s shows an unknown picture", kSizeButtons[i]);
        }
        return lst;
    }

    static QStringList SelectedColors(OptionPanel* pPanel)
    {
        QStringList lst;
        for (int i = 0; i < 5; ++i) {
            QPushButton* pButton = Button(pPanel, kColorButtons[i]);
            const bool bSel = ButtonPicture::Shows(pButton, ButtonPicture::Sel(QLatin1String(kColorIcons[i])));
            // A button with neither picture aborts the run; otherwise a wrong icon would pass for
            // "not selected".
            if (!bSel && !ButtonPicture::Shows(pButton, QLatin1String(kColorIcons[i])))
                qFatal("%s shows an unknown picture", kColorButtons[i]);
            // The same pairing of picture and text colour as for the tool buttons, here including
            // "moreButton", which can be selected.
            if (bSel != (pButton->styleSheet() == QLatin1String(kBlack)))
                qFatal("%s: picture and text colour disagree", kColorButtons[i]);
            if (bSel)
                lst << QLatin1String(kColorButtons[i]);
        }
        return lst;
    }

    void Store(const QString& strGroup, const QString& strKey, const QVariant& value)
    {
        // Writes through the very QSettings object the panels are given, so the group must be
        // closed again: an open one would be put in front of the keys a panel reads later.
        // Store("Text", "Weight", 2) writes the key Text/Weight.
        m_pSettings->Settings()->beginGroup(strGroup);
        m_pSettings->Settings()->setValue(strKey, value);
        m_pSettings->Settings()->endGroup();
    }

    // Answers the next modal colour dialog with crColor, or cancels it when invalid.
    static void AnswerColorDialog(const QColor& crColor)
    {
        // Has to be called before the click that opens the dialog. The click returns only after
        // the dialog has closed, so the timer must already be pending to fire inside the dialog's
        // own event loop.
        QTimer::singleShot(0, [crColor] {
            auto* pDialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            QVERIFY(pDialog);
            // The dialog is expected to open on white and not on the pen's colour: the tests that
            // get here have chosen red before.
            QCOMPARE(pDialog->currentColor(), QColor(Qt::white));
            // A default-constructed QColor is invalid and serves as the sign for "cancel".
            if (crColor.isValid()) {
                pDialog->setCurrentColor(crColor);
                pDialog->accept();
            } else {
                pDialog->reject();
            }
        });
    }

private slots:
    // Qt Test calls this once, before the first test and before the first init().
    void initTestCase() { StagoraInitResources(); }

    // Runs before every test function and every data row, so a pen stored by one row cannot turn
    // up in the next, where "nothing stored" may be expected.
    void init()
    {
        m_pSettings = std::make_unique<ScopedSettings>();
        m_pStore = m_pSettings->Settings();
    }

    // Runs after every row, failed ones included. From here until the next init() m_pStore must
    // not be used.
    void cleanup() { m_pSettings.reset(); }

    // ---- tool panel ----

    void toolButtonsReportTypeAndOperation_data()
    {
        // Shapes report type 1, text type 2 and the eraser type 0. Operation 6 has no row because
        // no button gives it; the pen panel knows it as the diamond.
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("operation");
        QTest::newRow("line") << "lineButton" << 1 << 1;
        QTest::newRow("doodle") << "doodleButton" << 1 << 2;
        QTest::newRow("arrow") << "arrowButton" << 1 << 3;
        QTest::newRow("triangle") << "triangleButton" << 1 << 4;
        QTest::newRow("rectangle") << "rectButton" << 1 << 5;
        QTest::newRow("ellipse") << "roundButton" << 1 << 7;
        QTest::newRow("text") << "textButton" << 2 << 8;
        QTest::newRow("eraser") << "eraserButton" << 0 << 9;
    }
    void toolButtonsReportTypeAndOperation()
    {
        QFETCH(QString, button);
        QFETCH(int, type);
        QFETCH(int, operation);
        RemarkView view;
        // Both spies exist before the first click, so the lists compared below hold everything the
        // view has sent since it was built.
        QSignalSpy spyType(&view, &RemarkView::RemarkTypeChanged);
        QSignalSpy spyOp(&view, &RemarkView::RemarkOperationChanged);
        QVERIFY(SelectedTools(&view).isEmpty());

        // Type before operation, both before the button shows selected.
        QStringList lstOrder;
        // These extra connections record the order between two signals, which two separate spies
        // cannot show.
        const auto cnType = connect(&view, &RemarkView::RemarkTypeChanged, this, [&] { lstOrder << "type"; });
        const auto cnOp = connect(&view, &RemarkView::RemarkOperationChanged, this, [&] {
            lstOrder << "operation";
            QVERIFY(SelectedTools(&view).isEmpty());
        });
        QTest::mouseClick(Button(&view, qPrintable(button)), Qt::LeftButton);
        // Must come before the second click: by then the button is selected, so the check in the
        // operation handler that nothing is selected would fail, and lstOrder would grow.
        disconnect(cnType);
        disconnect(cnOp);
        QCOMPARE(lstOrder, (QStringList {"type", "operation"}));
        QCOMPARE(Ints(spyType), QList<int> {type});
        QCOMPARE(Ints(spyOp), QList<int> {operation});
        QCOMPARE(SelectedTools(&view), QStringList {button});
        QCOMPARE(view.GetOperation(), operation);

        // Clicking it again reports again and leaves the look alone.
        QTest::mouseClick(Button(&view, qPrintable(button)), Qt::LeftButton);
        // The lists hold both clicks by now, so a view that kept quiet about a repeated choice
        // would leave one entry instead of two.
        QCOMPARE(Ints(spyType), (QList<int> {type, type}));
        QCOMPARE(Ints(spyOp), (QList<int> {operation, operation}));
        QCOMPARE(SelectedTools(&view), QStringList {button});
    }

    void choosingAnotherToolDeselectsThePrevious()
    {
        RemarkView view;
        QTest::mouseClick(Button(&view, "lineButton"), Qt::LeftButton);
        QTest::mouseClick(Button(&view, "textButton"), Qt::LeftButton);
        // The list must hold exactly this name, which proves in one step that the new tool is lit
        // and the line button is not.
        QCOMPARE(SelectedTools(&view), QStringList {"textButton"});
        QTest::mouseClick(Button(&view, "eraserButton"), Qt::LeftButton);
        QCOMPARE(SelectedTools(&view), QStringList {"eraserButton"});
    }

    void clearAllOnlyReportsOperation10()
    {
        RemarkView view;
        // A tool is chosen before the spies are made, so they see the clear click alone and there
        // is a selection that could wrongly be lost.
        QTest::mouseClick(Button(&view, "arrowButton"), Qt::LeftButton);
        QSignalSpy spyType(&view, &RemarkView::RemarkTypeChanged);
        QSignalSpy spyOp(&view, &RemarkView::RemarkOperationChanged);
        QTest::mouseClick(Button(&view, "clearButton"), Qt::LeftButton);
        QVERIFY(spyType.isEmpty());
        QCOMPARE(Ints(spyOp), QList<int> {10});
        QCOMPARE(SelectedTools(&view), QStringList {"arrowButton"});
        // Operation 10 is sent as a one-time order and not kept: the view still answers 3, the
        // arrow.
        QCOMPARE(view.GetOperation(), 3);
    }

    void controlCodesSelectEmphasizeAndShade_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("types");
        QTest::addColumn<QList<int>>("operations");
        QTest::addColumn<bool>("textStaysSelected");
        // Code 0 sends type 0 and operation 0. The two special codes map crosswise, 15 to
        // operation 12 and 16 to operation 11, so the operation cannot be had by adding a fixed
        // offset to the code.
        QTest::newRow("0 off") << 0 << QList<int> {0} << QList<int> {0} << false;
        QTest::newRow("15 shade") << 15 << QList<int> {0} << QList<int> {12} << false;
        QTest::newRow("16 emphasize") << 16 << QList<int> {0} << QList<int> {11} << false;
        // Covers the other codes from 1 to 19. Empty lists stand for no signal at all, which is
        // not the same as a signal carrying 0.
        for (int nCode : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19})
            QTest::addRow("%d ignored", nCode) << nCode << QList<int> {} << QList<int> {} << true;
    }
    void controlCodesSelectEmphasizeAndShade()
    {
        QFETCH(int, code);
        QFETCH(QList<int>, types);
        QFETCH(QList<int>, operations);
        QFETCH(bool, textStaysSelected);
        RemarkView view;
        // Selects the text tool first, so that the accepted codes have a selection to remove and
        // the ignored ones have one to keep.
        QTest::mouseClick(Button(&view, "textButton"), Qt::LeftButton);
        QSignalSpy spyType(&view, &RemarkView::RemarkTypeChanged);
        QSignalSpy spyOp(&view, &RemarkView::RemarkOperationChanged);
        view.OnOneControlHappend(code);
        QCOMPARE(Ints(spyType), types);
        QCOMPARE(Ints(spyOp), operations);
        QCOMPARE(SelectedTools(&view), textStaysSelected ? QStringList {"textButton"} : QStringList {});
        // first() is reached only for rows with an operation in their list; for ignored codes the
        // list is empty and the text tool's 8 is expected instead.
        QCOMPARE(view.GetOperation(), textStaysSelected ? 8 : operations.first());
    }

    void toolPanelForm()
    {
        RemarkView view;
        // Equal minimum and maximum sizes fix the panel. The height follows from the last row,
        // undo and redo: 310 + 30 + 4 = 344.
        QCOMPARE(view.minimumSize(), QSize(184, 344));
        QCOMPARE(view.maximumSize(), QSize(184, 344));
        const char* const aTexts[] = {"直线", "曲线", "箭头", "三角形", "矩形", "圆形", "文字", "橡皮擦", "擦除全部"};
        for (int i = 0; i < 9; ++i) {
            QPushButton* pButton = Button(&view, kToolButtons[i].szName);
            // The step of 34 is a height of 30 plus a gap of 4. The last button, i = 8, starts at
            // 276 and ends at 306, which leaves the same gap before undo and redo at 310.
            QCOMPARE(pButton->geometry(), QRect(4, 4 + 34 * i, 176, 30));
            QCOMPARE(pButton->iconSize(), QSize(24, 24));
            QCOMPARE(pButton->text(), QString::fromUtf8(aTexts[i]));
            QCOMPARE(pButton->toolTip(), pButton->text());
            // White text and the normal picture together mean that a new panel shows no tool as
            // chosen.
            QCOMPARE(pButton->styleSheet(), QLatin1String(kWhite));
            QVERIFY(pButton->isFlat());
            QVERIFY(ButtonPicture::Shows(pButton, QLatin1String(kToolButtons[i].szIcon)));
        }
    }

    // ---- pen panel ----

    // Undo and redo sit side by side under "擦除全部", greyed out until the
    // view says there is something to take back or bring back; a click asks
    // for it and chooses no tool.
    void undoRedoButtons()
    {
        RemarkView view;
        QSignalSpy spyUndo(&view, &RemarkView::UndoRequested);
        QSignalSpy spyRedo(&view, &RemarkView::RedoRequested);
        QSignalSpy spyOp(&view, &RemarkView::RemarkOperationChanged);
        QPushButton* pUndo = Button(&view, "undoButton");
        QPushButton* pRedo = Button(&view, "redoButton");
        // The two halves fill the width of one tool button: 86 + 4 + 86 = 176, starting at x = 4.
        QCOMPARE(pUndo->geometry(), QRect(4, 310, 86, 30));
        QCOMPARE(pRedo->geometry(), QRect(94, 310, 86, 30));
        QCOMPARE(pUndo->text(), QString::fromUtf8("撤销"));
        QCOMPARE(pRedo->text(), QString::fromUtf8("重做"));
        QVERIFY(ButtonPicture::Shows(pUndo, QStringLiteral("Undo.png")));
        QVERIFY(ButtonPicture::Shows(pRedo, QStringLiteral("Redo.png")));
        QVERIFY(!pUndo->isEnabled() && !pRedo->isEnabled());
        // A click on a disabled button must have no effect, so the count stays 0.
        QTest::mouseClick(pUndo, Qt::LeftButton);
        QCOMPARE(spyUndo.count(), 0);

        // The first argument governs undo and the second redo. The clicks on both buttons that
        // follow prove that only the enabled one sends its request.
        view.OnUndoStateChanged(true, false);
        QVERIFY(pUndo->isEnabled() && !pRedo->isEnabled());
        QTest::mouseClick(pUndo, Qt::LeftButton);
        QTest::mouseClick(pRedo, Qt::LeftButton);
        QCOMPARE(spyUndo.count(), 1);
        QCOMPARE(spyRedo.count(), 0);
        view.OnUndoStateChanged(false, true);
        QTest::mouseClick(pRedo, Qt::LeftButton);
        QCOMPARE(spyRedo.count(), 1);
        // Covers all clicks of this test: neither button may pass for a drawing operation.
        QVERIFY(spyOp.isEmpty());
    }

    void startsFromTheTextPenShowingNothing_data()
    {
        QTest::addColumn<QVariant>("weight");
        QTest::addColumn<QVariant>("color");
        QTest::addColumn<int>("size");
        QTest::addColumn<uint>("rgb");
        // An invalid QVariant means that the key is not written at all. The panel then falls back
        // to index 0 and opaque blue, as 0xFF0000FF is alpha FF, red 00, green 00, blue FF.
        QTest::newRow("nothing stored") << QVariant() << QVariant() << 0 << 0xFF0000FFu;
        QTest::newRow("stored") << QVariant(2) << QVariant(0xFFFF0000u) << 2 << 0xFFFF0000u;
    }
    void startsFromTheTextPenShowingNothing()
    {
        QFETCH(QVariant, weight);
        QFETCH(QVariant, color);
        QFETCH(int, size);
        QFETCH(uint, rgb);
        // The values are stored before the panel is built, because here the pen is looked at
        // without any tool having been chosen.
        if (weight.isValid())
            Store("Text", "Weight", weight);
        if (color.isValid())
            Store("Text", "Color", color);
        OptionPanel panel(m_pStore);
        QCOMPARE(panel.GetSizeIndex(), size);
        QCOMPARE(panel.GetColor(), QRgb(rgb));
        // The panel already holds a pen at this point but must not light a button for it before a
        // tool is chosen.
        QVERIFY(SelectedSizes(&panel).isEmpty());
        QVERIFY(SelectedColors(&panel).isEmpty());
    }

    void toolChoiceReloadsItsStoredPen_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("sizeKey");
        // The operation numbers are those the tool panel sends. Text alone keeps its size under
        // "Weight", and the ellipse has its group under "Round".
        QTest::newRow("line") << 1 << "Line"
                              << "Width";
        QTest::newRow("doodle") << 2 << "Doodle"
                                << "Width";
        QTest::newRow("arrow") << 3 << "Arrow"
                               << "Width";
        QTest::newRow("triangle") << 4 << "Triangle"
                                  << "Width";
        QTest::newRow("rectangle") << 5 << "Rectangle"
                                   << "Width";
        QTest::newRow("diamond") << 6 << "Diamond"
                                 << "Width";
        QTest::newRow("ellipse") << 7 << "Round"
                                 << "Width";
        QTest::newRow("text") << 8 << "Text"
                              << "Weight";
    }
    void toolChoiceReloadsItsStoredPen()
    {
        QFETCH(int, operation);
        QFETCH(QString, group);
        QFETCH(QString, sizeKey);
        OptionPanel panel(m_pStore);
        PenSpy spy(&panel);

        // Nothing stored: size index 1 and opaque black, shown as "sizeWidth2" and "more".
        panel.OnPenTypeChanged(operation);
        // Choosing a tool sends size and colour together in one signal, not one signal for each.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).first, 1);
        QCOMPARE(spy.at(0).second, QColor(0, 0, 0, 255));
        QCOMPARE(SelectedSizes(&panel), QStringList {"sizeWidth2"});
        // Black that comes from the settings is shown on "moreButton", whereas a click on
        // "blackButton" lights that button itself; colourButtonsReportTheirColour() checks the
        // latter.
        QCOMPARE(SelectedColors(&panel), QStringList {"moreButton"});

        // Stored values of the tool's own group, read back opaque.
        Store(group, sizeKey, 3);
        Store(group, sizeKey == "Width" ? "Weight" : "Width", 0); // the other key is not read
        Store(group, "Color", 0xFFFF0000u);                       // as the video view writes it: rgba()
        // Chooses the same tool a second time, which shows that the panel reads the settings on
        // every call and neither keeps the old pen nor skips an unchanged tool.
        panel.OnPenTypeChanged(operation);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).first, 3);
        QCOMPARE(spy.at(1).second, QColor(255, 0, 0, 255));
        QCOMPARE(SelectedSizes(&panel), QStringList {"sizeWidth4"});
        QCOMPARE(SelectedColors(&panel), QStringList {"redButton"});
    }

    void operationsWithoutPenChangeNothing_data()
    {
        QTest::addColumn<int>("operation");
        // 9 is the eraser, 10 the clear order, 11 and 12 come from the control codes; -1 and 13
        // lie just outside the range of operations.
        for (int nOp : {0, 9, 10, 11, 12, -1, 13})
            QTest::addRow("%d", nOp) << nOp;
    }
    void operationsWithoutPenChangeNothing()
    {
        QFETCH(int, operation);
        OptionPanel panel(m_pStore);
        // Gives the panel a visible pen before the spy is made, so there is something that the
        // next call could wrongly change.
        panel.OnPenTypeChanged(1);
        PenSpy spy(&panel);
        panel.OnPenTypeChanged(operation);
        QVERIFY(spy.isEmpty());
        QCOMPARE(panel.GetSizeIndex(), 1);
        QCOMPARE(SelectedSizes(&panel), QStringList {"sizeWidth2"});
    }

    void storedSizeOutOfRangeIsReportedButNotShown()
    {
        // Only the indexes 0 to 3 have a button, so 7 is passed on in the signal while no button
        // may light up.
        Store("Arrow", "Width", 7);
        OptionPanel panel(m_pStore);
        PenSpy spy(&panel);
        // Lights a size button first; without it the empty list at the end would prove nothing
        // about clearing the old selection.
        panel.OnPenTypeChanged(2); // doodle: nothing stored, shows sizeWidth2
        panel.OnPenTypeChanged(3);
        QCOMPARE(spy.at(1).first, 7);
        QVERIFY(SelectedSizes(&panel).isEmpty());
    }

    void firstToolShowsAPenEqualToTheStartingOne()
    {
        // The panel starts holding the text pen (index 0, blue) with nothing shown;
        // a first tool with exactly that pen must still show it.
        Store("Text", "Weight", 0);
        Store("Text", "Color", 0xFF0000FFu);
        OptionPanel panel(m_pStore);
        // A panel that updated its buttons only when the pen changes would show nothing here,
        // since the loaded pen equals the held one.
        panel.OnPenTypeChanged(8);
        QCOMPARE(SelectedSizes(&panel), QStringList {"sizeWidth1"});
        QCOMPARE(SelectedColors(&panel), QStringList {"blueButton"});
    }

    void sizeButtonsReportIndexWithCurrentColour()
    {
        OptionPanel panel(m_pStore);
        panel.OnPenTypeChanged(1); // size 1, black
        PenSpy spy(&panel);
        // Goes up, down, up again and then repeats 3. The repeated click must report too, hence
        // four signals for four clicks.
        for (int i : {2, 0, 3, 3}) {
            QTest::mouseClick(Button(&panel, kSizeButtons[i]), Qt::LeftButton);
            QCOMPARE(spy.last().first, i);
            QCOMPARE(spy.last().second, QColor(Qt::black));
            QCOMPARE(SelectedSizes(&panel), QStringList {kSizeButtons[i]});
        }
        QCOMPARE(spy.count(), 4);
    }

    void colourButtonsReportTheirColour_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("colour");
        // The fifth button, index 4, has no row because it opens a dialog; moreColourDialog()
        // deals with it.
        QTest::newRow("blue") << 0 << QColor(0, 0, 255);
        QTest::newRow("red") << 1 << QColor(255, 0, 0);
        QTest::newRow("yellow") << 2 << QColor(255, 255, 0);
        QTest::newRow("black") << 3 << QColor(0, 0, 0);
    }
    void colourButtonsReportTheirColour()
    {
        QFETCH(int, index);
        QFETCH(QColor, colour);
        OptionPanel panel(m_pStore);
        // Starting with black on "moreButton" makes the black row meaningful: the colour stays the
        // same, but the selection has to move to "blackButton".
        panel.OnPenTypeChanged(5); // size 1, black shown as "more"
        PenSpy spy(&panel);
        QTest::mouseClick(Button(&panel, kColorButtons[index]), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).first, 1);
        QCOMPARE(spy.at(0).second, colour);
        QCOMPARE(panel.GetColor(), colour.rgb());
        QCOMPARE(SelectedColors(&panel), QStringList {kColorButtons[index]});
    }

    void moreColourDialog_data()
    {
        QTest::addColumn<QColor>("answer");
        QTest::addColumn<QString>("selected");
        QTest::newRow("custom colour") << QColor(10, 200, 30) << "moreButton";
        // A colour picked in the dialog that equals one of the fixed ones lights that button and
        // not "moreButton".
        QTest::newRow("table colour") << QColor(255, 255, 0) << "yellowButton";
    }
    void moreColourDialog()
    {
        QFETCH(QColor, answer);
        QFETCH(QString, selected);
        OptionPanel panel(m_pStore);
        panel.OnPenTypeChanged(1);
        // Red differs from both answers, so the colour and the selection checked below can only
        // come from the dialog.
        QTest::mouseClick(Button(&panel, "redButton"), Qt::LeftButton);
        PenSpy spy(&panel);
        AnswerColorDialog(answer);
        QTest::mouseClick(Button(&panel, "moreButton"), Qt::LeftButton);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).second, answer);
        QCOMPARE(SelectedColors(&panel), QStringList {selected});
    }

    void cancelledColourDialogKeepsTheColour()
    {
        OptionPanel panel(m_pStore);
        panel.OnPenTypeChanged(1);
        QTest::mouseClick(Button(&panel, "redButton"), Qt::LeftButton);
        PenSpy spy(&panel);
        // The invalid colour makes the helper reject the dialog; the panel must then send nothing
        // and keep red both in GetColor() and on its button.
        AnswerColorDialog(QColor());
        QTest::mouseClick(Button(&panel, "moreButton"), Qt::LeftButton);
        QVERIFY(spy.isEmpty());
        QCOMPARE(panel.GetColor(), QColor(Qt::red).rgb());
        QCOMPARE(SelectedColors(&panel), QStringList {"redButton"});
    }

    void penPanelForm()
    {
        OptionPanel panel(m_pStore);
        // The height follows from the colour column: the fifth button starts at 4 + 34 * 4 = 140,
        // ends at 170, and 4 is left below it.
        QCOMPARE(panel.minimumSize(), QSize(184, 174));
        QCOMPARE(panel.maximumSize(), QSize(184, 174));
        for (int i = 0; i < 4; ++i) {
            QPushButton* pButton = Button(&panel, kSizeButtons[i]);
            // The icon is as large as the button and there is no text, so the picture makes up the
            // whole face of a size button.
            QCOMPARE(pButton->geometry(), QRect(4, 2 + 41 * i, 76, 39));
            QCOMPARE(pButton->iconSize(), QSize(76, 39));
            QVERIFY(pButton->text().isEmpty());
        }
        const char* const aTexts[] = {"蓝色", "红色", "黄色", "黑色", "更多"};
        for (int i = 0; i < 5; ++i) {
            QPushButton* pButton = Button(&panel, kColorButtons[i]);
            // The two columns have different steps, 41 for sizes and 34 for colours, so their rows
            // do not line up.
            QCOMPARE(pButton->geometry(), QRect(88, 4 + 34 * i, 86, 30));
            QCOMPARE(pButton->iconSize(), QSize(24, 24));
            QCOMPARE(pButton->text(), QString::fromUtf8(aTexts[i]));
            QCOMPARE(pButton->styleSheet(), QLatin1String(kWhite));
        }
    }

    // ---- tool box column ----

    void toolBoxPlacesItsParts()
    {
        ToolView view(m_pStore);
        // The parts stack up with gaps of 4: the tool panel ends at 32 + 344 = 376, the second
        // heading at 380 + 24 = 404, the pen panel at 408 + 174 = 582 and the classroom panel at
        // 586 + 104 = 690. Four more give 694, so a change in one panel's height moves everything
        // below it.
        QCOMPARE(view.GetContentHeight(), 694);
        QCOMPARE(view.minimumWidth(), 200);
        QCOMPARE(view.maximumWidth(), 200);
        auto* pRemarkGroup = view.findChild<QLabel*>("remarkGroup");
        auto* pOptionGroup = view.findChild<QLabel*>("optionGroup");
        QVERIFY(pRemarkGroup && pOptionGroup);
        QCOMPARE(pRemarkGroup->geometry(), QRect(4, 4, 192, 24));
        QCOMPARE(pOptionGroup->geometry(), QRect(4, 380, 192, 24));
        QCOMPARE(pRemarkGroup->text(), QString::fromUtf8("工具箱"));
        QCOMPARE(pOptionGroup->text(), QString::fromUtf8("选项栏"));
        QCOMPARE(view.GetRemarkView()->pos(), QPoint(16, 32));
        QCOMPARE(view.GetOptionPanel()->pos(), QPoint(16, 408));
        // Here the whole rectangle is compared: 16 + 184 = 200 reaches the right edge of the
        // column exactly.
        QCOMPARE(view.GetClassroomPanel()->geometry(), QRect(16, 586, 184, 104));
        QVERIFY(view.GetRemarkView()->parent() == &view);
        QVERIFY(view.GetOptionPanel()->parent() == &view);
    }
};

// Supplies main() with a QApplication, which widgets need. The moc file is included after the
// class because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_MAIN(TestToolBox)
#include "tst_toolbox.moc"
