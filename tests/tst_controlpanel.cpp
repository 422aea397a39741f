// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/StagoraResources.h"
#include "app/ToolTipStyle.h"
#include "panels/ButtonLook.h"
#include "panels/ControlPanel.h"
#include "panels/RemarkView.h"
#include "support/ButtonPicture.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// Drives a ControlPanel with simulated mouse events and compares the codes it sends through
// OneControlHappend and the pictures its buttons show afterwards. QtTest calls init() before and
// cleanup() after each test row, so each one starts with a new, visible panel. A QSignalSpy
// records the signals and Codes() reduces them to the list of their first arguments in the order
// sent. Some tests also play the receiver and answer through OnRotationChanged or OnOptionChanged,
// because the panel's pictures depend on those answers as well as on clicks.
QList<int> Codes(const QSignalSpy& spy)
{
    QList<int> lst;
    for (const QList<QVariant>& args : spy)
        lst << args.at(0).toInt();
    return lst;
}

} // namespace

class TestControlPanel : public QObject
{
    Q_OBJECT

private:
    // Owned by this class and valid only between init() and cleanup(). The _data slots run before
    // init(), so they must not use it or call Button() or Click().
    ControlPanel* m_pPanel = nullptr;

    // Looks a button up by its object name among all descendants of the panel. A wrong name aborts
    // the whole test program, so callers need no null check; QVERIFY cannot be used here because
    // it returns without a value.
    QPushButton* Button(const char* szName) const
    {
        auto* pButton = m_pPanel->findChild<QPushButton*>(QLatin1String(szName));
        if (!pButton)
            qFatal("no button %s", szName);
        return pButton;
    }
    // Sends press and release in one go. Tests that need the codes of each half separately call
    // mousePress and mouseRelease themselves.
    void Click(const char* szName) const { QTest::mouseClick(Button(szName), Qt::LeftButton); }

private slots:
    // Runs once before the first init(), so the resources are set up before any panel is built.
    void initTestCase() { StagoraInitResources(); }

    // Each row gives the button itself a style sheet with one text colour. Qt styles a tooltip
    // with the sheet of the widget it belongs to, so that colour could otherwise reach the
    // tooltip's text.
    void tooltipsAreReadable_data()
    {
        QTest::addColumn<QString>("buttonSheet");
        QTest::newRow("white button text") << QString::fromLatin1(ButtonLook::kWhiteText);
        QTest::newRow("black button text (selected)") << QString::fromLatin1(ButtonLook::kBlackText);
    }

    // With the program's style sheet and tooltip style, a button's tooltip has text that
    // stands out from its ground, whatever colour the button's own text is.
    void tooltipsAreReadable()
    {
        QFETCH(QString, buttonSheet);
        QFile qss(QStringLiteral(":/Stagora/Resources/Stagora.qss"));
        QVERIFY(qss.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
        // The filter lives on the stack; its destructor takes it off the application again, so it
        // affects this test only. It has to be installed before the tooltip appears.
        ToolTipStyle tipStyle;
        qApp->installEventFilter(&tipStyle);
        QPushButton* pButton = Button("zoomInButton");
        pButton->setStyleSheet(buttonSheet);
        QVERIFY(!pButton->toolTip().isEmpty());
        // Shows the tooltip at once, without a mouse resting on the button until Qt's delay has
        // passed.
        QToolTip::showText(pButton->mapToGlobal(QPoint(4, 4)), pButton->toolTip(), pButton);
        QWidget* pTip = nullptr;
        // The tooltip's widget class is private to Qt, so it is found by class name among the
        // top-level windows. The check for visibility skips a label that is already hidden.
        for (QWidget* pWidget : QApplication::topLevelWidgets()) {
            if (pWidget->inherits("QTipLabel") && pWidget->isVisible())
                pTip = pWidget;
        }
        QVERIFY(pTip);
        // The picture has to be taken before hideText(), which makes the label go away.
        const QImage image = pTip->grab().toImage();
        QToolTip::hideText();
        // Cleared ahead of the contrast check, because a failing check returns at once and would
        // leave the style sheet on for the tests that follow.
        qApp->setStyleSheet(QString());
        // Weighs the colour channels by how bright they look to the eye. The weights add up to 1,
        // so the result lies between 0 and 255.
        auto luma = [](QRgb rgb) { return 0.299 * qRed(rgb) + 0.587 * qGreen(rgb) + 0.114 * qBlue(rgb); };
        const double dGround = luma(image.pixel(image.width() - 3, image.height() / 2)); // beside the text
        // Holds the largest distance in brightness between the ground and any pixel inside the
        // border. Over half the range is required: white text (255) on a ground of 30 gives 225
        // and passes, while text of 128 on white gives 127 and fails. Leaving out two pixels on
        // each side keeps the border line from being taken for text.
        double dContrast = 0;
        for (int y = 2; y < image.height() - 2; ++y) // inside the border
            for (int x = 2; x < image.width() - 2; ++x)
                dContrast = std::max(dContrast, std::abs(luma(image.pixel(x, y)) - dGround));
        QVERIFY2(dContrast > 128, qPrintable(QString::number(dContrast)));
    }

    // The size is the panel's minimum, so the buttons sit where the layout test expects them for
    // that width. The panel is shown because mouse events and tooltips need a visible widget.
    void init()
    {
        m_pPanel = new ControlPanel;
        m_pPanel->resize(1058, 72);
        m_pPanel->show();
    }

    // Runs after a failed test too. Deleting the panel also ends all connections from its signals,
    // including lambdas that refer to local variables of the finished test.
    void cleanup()
    {
        delete m_pPanel;
        m_pPanel = nullptr;
    }

    // The zoom and focus buttons send their own code when pressed and 19 when released, so the
    // action lasts as long as the button is held. The other three send nothing on press and one
    // code on release.
    void momentaryButtonsSendTheirCodes_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QList<int>>("pressCodes");
        QTest::addColumn<QList<int>>("releaseCodes");
        QTest::newRow("auto") << "autoButton" << QList<int> {} << QList<int> {1};
        QTest::newRow("zoom in") << "zoomInButton" << QList<int> {4} << QList<int> {19};
        QTest::newRow("zoom out") << "zoomOutButton" << QList<int> {5} << QList<int> {19};
        QTest::newRow("brighten") << "brightenButton" << QList<int> {} << QList<int> {6};
        QTest::newRow("darken") << "darkenButton" << QList<int> {} << QList<int> {7};
        QTest::newRow("focus far") << "focusFarButton" << QList<int> {8} << QList<int> {19};
        QTest::newRow("focus near") << "focusNearButton" << QList<int> {9} << QList<int> {19};
    }
    void momentaryButtonsSendTheirCodes()
    {
        QFETCH(QString, button);
        QFETCH(QList<int>, pressCodes);
        QFETCH(QList<int>, releaseCodes);
        QSignalSpy spy(m_pPanel, &ControlPanel::OneControlHappend);
        QPushButton* pButton = Button(qPrintable(button));
        QTest::mousePress(pButton, Qt::LeftButton);
        QCOMPARE(Codes(spy), pressCodes); // nothing more while held
        // Emptied so that the release is compared on its own, without the code of the press.
        spy.clear();
        QTest::mouseRelease(pButton, Qt::LeftButton);
        QCOMPARE(Codes(spy), releaseCodes);
    }

    // These three are disabled in a newly built panel; the tests that want their codes enable them
    // first.
    void disabledButtonsSendNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("led") << "ledButton";
        QTest::newRow("negative") << "negativeButton";
        QTest::newRow("black and white") << "blackWhiteButton";
    }
    void disabledButtonsSendNothing()
    {
        QFETCH(QString, button);
        QSignalSpy spy(m_pPanel, &ControlPanel::OneControlHappend);
        // Without this check an enabled button that merely lacks a connection would pass as well.
        QVERIFY(!Button(qPrintable(button))->isEnabled());
        Click(qPrintable(button));
        // A second click covers the other half of a toggle: the lamp button, once enabled, sends 2
        // on the first click and 3 on the second.
        Click(qPrintable(button));
        QVERIFY(spy.isEmpty());
    }

    // White line art stays white under the style's own greying, so a disabled
    // button shows its picture at reduced opacity instead.
    void disabledButtonsShowTheirPictureFaded()
    {
        QPushButton* pButton = Button("ledButton");
        const QSize szIcon = pButton->iconSize();
        // Both pictures are asked for at the same size, so a pixel of one can be compared with the
        // same position in the other.
        const QImage imgNormal = pButton->icon().pixmap(szIcon, QIcon::Normal).toImage();
        const QImage imgDisabled = pButton->icon().pixmap(szIcon, QIcon::Disabled).toImage();
        int nOpaque = 0;
        for (int y = 0; y < imgNormal.height(); ++y) {
            for (int x = 0; x < imgNormal.width(); ++x) {
                // Only fully opaque pixels are compared, since the soft edges start from a lower
                // alpha. For an opaque one 30 % of 255 is 76.5, so values from 74 to 80 pass.
                if (qAlpha(imgNormal.pixel(x, y)) != 255)
                    continue;
                ++nOpaque;
                QVERIFY(qAbs(qAlpha(imgDisabled.pixel(x, y)) - 77) <= 3); // 30 % opacity
            }
        }
        // Guards against an empty or fully transparent picture, for which the loop above would
        // check nothing and still pass.
        QVERIFY(nOpaque > 0);
    }

    // Enables the two buttons from outside, then checks that they are wired and that the order of
    // the clicks is kept.
    void enabledNegativeAndBlackWhiteSendTheirCodes()
    {
        QSignalSpy spy(m_pPanel, &ControlPanel::OneControlHappend);
        Button("negativeButton")->setEnabled(true);
        Button("blackWhiteButton")->setEnabled(true);
        Click("negativeButton");
        Click("blackWhiteButton");
        QCOMPARE(Codes(spy), (QList<int> {12, 13}));
    }

    // Only the lamp has separate codes for on and off. Mirror, freeze and mosaic send the same
    // code both times, so a receiver cannot tell from the code alone which way the button went.
    void togglesSwitchCodeAndPicture_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("onCode");
        QTest::addColumn<int>("offCode");
        QTest::newRow("led") << "ledButton"
                             << "Lamp.png" << 2 << 3;
        QTest::newRow("mirror") << "mirrorButton"
                                << "Mirror.png" << 11 << 11;
        QTest::newRow("freeze") << "frozenButton"
                                << "Frozen.png" << 17 << 17;
        QTest::newRow("mosaic") << "mosaicButton"
                                << "Mosaic.png" << 18 << 18;
    }
    void togglesSwitchCodeAndPicture()
    {
        QFETCH(QString, button);
        QFETCH(QString, icon);
        QFETCH(int, onCode);
        QFETCH(int, offCode);
        QPushButton* pButton = Button(qPrintable(button));
        pButton->setEnabled(true); // the lamp starts disabled
        QSignalSpy spy(m_pPanel, &ControlPanel::OneControlHappend);
        QVERIFY(ButtonPicture::Shows(pButton, icon));
        QTest::mouseClick(pButton, Qt::LeftButton);
        QCOMPARE(Codes(spy), QList<int> {onCode});
        QVERIFY(ButtonPicture::Shows(pButton, ButtonPicture::Sel(icon)));
        QTest::mouseClick(pButton, Qt::LeftButton);
        // The spy was not emptied after the first click, so both codes are expected here, on first
        // and off second.
        QCOMPARE(Codes(spy), (QList<int> {onCode, offCode}));
        QVERIFY(ButtonPicture::Shows(pButton, icon));
    }

    // The lambda is called directly inside the emit and notes which picture is showing at that
    // moment. If the panel changed the picture before sending the code, bSawNormal would stay
    // false.
    void togglePictureIsShownAfterTheCodeWasHandled()
    {
        // Receivers run inside the emit and still see the old picture.
        bool bSawNormal = false;
        connect(m_pPanel, &ControlPanel::OneControlHappend, this,
                [&] { bSawNormal = ButtonPicture::Shows(Button("mirrorButton"), QStringLiteral("Mirror.png")); });
        Click("mirrorButton");
        QVERIFY(bSawNormal);
        QVERIFY(ButtonPicture::Shows(Button("mirrorButton"), QStringLiteral("MirrorSel.png")));
    }

    // The panel does not count clicks; its picture follows the angle passed to OnRotationChanged.
    // The lambda stands in for the view, so four clicks report 90, 180, 270 and 0, and only the 0
    // brings the normal picture back.
    void rotatePictureFollowsRotateAngle()
    {
        // The view turns the picture by 90° per code 10 and says so.
        int nAngle = 0;
        connect(m_pPanel, &ControlPanel::OneControlHappend, this, [this, &nAngle](int nType) {
            if (nType == 10) {
                nAngle = (nAngle + 90) % 360;
                m_pPanel->OnRotationChanged(nAngle);
            }
        });
        QSignalSpy spy(m_pPanel, &ControlPanel::OneControlHappend);
        const QStringList lstExpected = {"RotateSel.png", "RotateSel.png", "RotateSel.png", "Rotate.png"};
        for (const QString& strIcon : lstExpected) {
            Click("rotateButton");
            QVERIFY2(ButtonPicture::Shows(Button("rotateButton"), strIcon), qPrintable(strIcon));
        }
        QCOMPARE(Codes(spy), (QList<int> {10, 10, 10, 10}));
        QCOMPARE(nAngle, 0);
    }

    // Nobody calls OnRotationChanged here, so the click sends its code but must leave the picture
    // alone.
    void rotatePictureStaysNormalWhenTheCameraRotates()
    {
        // A camera that rotates by itself: the view reports no turn.
        Click("rotateButton");
        QVERIFY(ButtonPicture::Shows(Button("rotateButton"), QStringLiteral("Rotate.png")));
    }

    // Switching off sends 0 rather than 15 a second time, and the emphasize button, which shares
    // that 0, keeps its normal picture throughout.
    void shadeClickedTwiceStartsAndEnds()
    {
        QSignalSpy spy(m_pPanel, &ControlPanel::OneControlHappend);
        Click("shadeButton");
        QVERIFY(ButtonPicture::Shows(Button("shadeButton"), QStringLiteral("ShadeSel.png")));
        Click("shadeButton");
        QCOMPARE(Codes(spy), (QList<int> {15, 0}));
        QVERIFY(ButtonPicture::Shows(Button("shadeButton"), QStringLiteral("Shade.png")));
        QVERIFY(ButtonPicture::Shows(Button("emphasizeButton"), QStringLiteral("Emphasize.png")));
    }

    // Shade has code 15 and emphasize 16. Both orders run with and without a connected RemarkView,
    // and the results must be the same.
    void emphasizeAndShadeExcludeEachOther_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("secondCode");
        QTest::addColumn<bool>("withToolPanel");
        QTest::newRow("shade then emphasize") << "shadeButton"
                                              << "emphasizeButton" << 16 << false;
        QTest::newRow("emphasize then shade") << "emphasizeButton"
                                              << "shadeButton" << 15 << false;
        QTest::newRow("shade then emphasize, tool panel wired") << "shadeButton"
                                                                << "emphasizeButton" << 16 << true;
        QTest::newRow("emphasize then shade, tool panel wired") << "emphasizeButton"
                                                                << "shadeButton" << 15 << true;
    }
    // Takes two buttons of which one at most may be on through three clicks: the second replaces
    // the first, the first replaces the second, and the first ends itself. With shade first, the
    // codes after the opening click are 16, 15 and 0.
    void emphasizeAndShadeExcludeEachOther()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, secondCode);
        QFETCH(bool, withToolPanel);
        // Wired as in the main window: the tool panel answers 15/16/0 with a
        // remark operation that comes back into OnOptionChanged during the emit.
        RemarkView remarks;
        // With these connections code 16 makes the RemarkView report operation 11, which reaches
        // OnOptionChanged before the click is finished. That nested call must neither send another
        // code nor undo the button being switched on.
        if (withToolPanel) {
            connect(m_pPanel, &ControlPanel::OneControlHappend, &remarks, &RemarkView::OnOneControlHappend);
            connect(&remarks, &RemarkView::RemarkOperationChanged, m_pPanel, &ControlPanel::OnOptionChanged);
        }
        const QString strFirstIcon = first == "shadeButton" ? "Shade.png" : "Emphasize.png";
        const QString strSecondIcon = second == "shadeButton" ? "Shade.png" : "Emphasize.png";
        Click(qPrintable(first));
        // Created after the first click, so its code is not part of the comparison.
        QSignalSpy spy(m_pPanel, &ControlPanel::OneControlHappend);
        Click(qPrintable(second));
        QCOMPARE(Codes(spy), QList<int> {secondCode}); // exactly one code, no "off" for the first
        QVERIFY(ButtonPicture::Shows(Button(qPrintable(first)), strFirstIcon));
        QVERIFY(ButtonPicture::Shows(Button(qPrintable(second)), ButtonPicture::Sel(strSecondIcon)));
        if (withToolPanel)
            QCOMPARE(remarks.GetOperation(), secondCode == 16 ? 11 : 12);

        // A further click on the first button switches it on and the second off.
        spy.clear();
        Click(qPrintable(first));
        QCOMPARE(Codes(spy), QList<int> {secondCode == 16 ? 15 : 16});
        QVERIFY(ButtonPicture::Shows(Button(qPrintable(first)), ButtonPicture::Sel(strFirstIcon)));
        QVERIFY(ButtonPicture::Shows(Button(qPrintable(second)), strSecondIcon));

        // And clicking it again ends it: code 0, both off.
        spy.clear();
        Click(qPrintable(first));
        QCOMPARE(Codes(spy), QList<int> {0});
        QVERIFY(ButtonPicture::Shows(Button(qPrintable(first)), strFirstIcon));
        QVERIFY(ButtonPicture::Shows(Button(qPrintable(second)), strSecondIcon));
        if (withToolPanel)
            QCOMPARE(remarks.GetOperation(), 0);
    }

    // Operation 11 belongs to emphasize and 12 to shade, and each leaves its own button on. The
    // operations from 0 to 10 switch both off.
    void otherRemarkOperationsSwitchEmphasizeAndShadeOff_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<bool>("emphasizeStays");
        QTest::addColumn<bool>("shadeStays");
        for (int nOp = 0; nOp <= 10; ++nOp)
            QTest::addRow("operation %d", nOp) << nOp << false << false;
        QTest::newRow("emphasize") << 11 << true << false;
        QTest::newRow("shade") << 12 << false << true;
    }
    // Switches each button on, reports an operation as the tool panel would, and checks both the
    // picture and the state behind it. The state is not visible from outside, so it is read from
    // the code the next click sends.
    void otherRemarkOperationsSwitchEmphasizeAndShadeOff()
    {
        QFETCH(int, operation);
        QFETCH(bool, emphasizeStays);
        QFETCH(bool, shadeStays);
        for (const char* szButton : {"emphasizeButton", "shadeButton"}) {
            // QByteArray makes this a comparison of the text; comparing the two char pointers
            // would not be reliable.
            const bool bStays = QByteArray(szButton) == "emphasizeButton" ? emphasizeStays : shadeStays;
            const QString strIcon = QByteArray(szButton) == "emphasizeButton" ? "Emphasize.png" : "Shade.png";
            Click(szButton);
            QSignalSpy spy(m_pPanel, &ControlPanel::OneControlHappend);
            m_pPanel->OnOptionChanged(operation);
            // OnOptionChanged has to stay silent, or a receiver that answers codes with operations
            // would set off further rounds.
            QVERIFY(spy.isEmpty());
            QVERIFY(ButtonPicture::Shows(Button(szButton), bStays ? ButtonPicture::Sel(strIcon) : strIcon));
            // The state follows the picture: the next click starts or ends accordingly.
            Click(szButton);
            // A button that stayed on ends with code 0, and one that was switched off starts again
            // with its own code. For operation 11 that means 0 for emphasize and 15 for shade.
            const int nExpected = bStays ? 0 : (QByteArray(szButton) == "emphasizeButton" ? 16 : 15);
            QCOMPARE(Codes(spy), QList<int> {nExpected});
            // If the button stayed on, the click above has already switched it off, so another one
            // would switch it on again.
            if (!bStays)
                Click(szButton); // back to off for the next round
        }
    }

    // The row is centred with whole-number division: (1058 - 1054) / 2 = 2, (1059 - 1054) / 2 = 2
    // with the rest dropped, and (1400 - 1054) / 2 = 173.
    void buttonsWidthAndRowLayout_data()
    {
        QTest::addColumn<int>("panelWidth");
        QTest::addColumn<int>("firstX");
        QTest::newRow("minimum width") << 1058 << 2;
        QTest::newRow("odd width truncates") << 1059 << 2;
        QTest::newRow("wide") << 1400 << 173;
    }
    void buttonsWidthAndRowLayout()
    {
        QFETCH(int, panelWidth);
        QFETCH(int, firstX);
        // Sixteen buttons of 64 and fifteen gaps of 2 make 1024 + 30 = 1054, whatever the width of
        // the panel.
        QCOMPARE(m_pPanel->GetButtonsWidth(), 1054);
        m_pPanel->resize(panelWidth, 72);
        // Lets waiting events run, so that positions are read after the layout has reacted to the
        // new width.
        QTest::qWait(0);
        // The names stand in the order of the buttons from left to right, so a moved button means
        // moving its entry here.
        const char* const aOrder[] = {"autoButton",     "zoomInButton",    "zoomOutButton",   "ledButton",
                                      "brightenButton", "darkenButton",    "focusNearButton", "focusFarButton",
                                      "rotateButton",   "mirrorButton",    "frozenButton",    "negativeButton",
                                      "shadeButton",    "emphasizeButton", "mosaicButton",    "blackWhiteButton"};
        int x = firstX;
        for (const char* szName : aOrder) {
            QCOMPARE(Button(szName)->pos(), QPoint(x, 2));
            QCOMPARE(Button(szName)->size(), QSize(64, 64));
            // A step is the button's 64 plus the gap of 2. At the minimum width the last button
            // starts at 2 + 15 * 66 = 992 and ends 2 pixels before the panel does.
            x += 66;
        }
    }

    void panelSizeAndLook()
    {
        QCOMPARE(m_pPanel->minimumSize(), QSize(1058, 72));
        // 16777215 is Qt's value for "no limit", so the panel may grow in width while its height
        // is fixed at 72.
        QCOMPARE(m_pPanel->maximumSize(), QSize(16777215, 72));
        QCOMPARE(m_pPanel->focusPolicy(), Qt::StrongFocus);
        const QImage img = m_pPanel->grab().toImage();
        // The first button starts at (2, 2), so this pixel shows the panel's own ground colour.
        QCOMPARE(QColor(img.pixel(1, 1)), QColor(98, 104, 116));
    }

    // The tooltips are expected in Chinese because the test installs no translator. fromUtf8 is
    // used for them since the literals hold UTF-8 bytes.
    void buttonsShowTheirPicturesAndTooltips_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("iconSize");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("auto") << "autoButton"
                              << "Auto.png" << 60 << QString::fromUtf8("自动");
        QTest::newRow("led") << "ledButton"
                             << "Lamp.png" << 64 << "LED";
        QTest::newRow("zoom out") << "zoomOutButton"
                                  << "ZoomOut.png" << 64 << QString::fromUtf8("缩小");
        QTest::newRow("zoom in") << "zoomInButton"
                                 << "ZoomIn.png" << 64 << QString::fromUtf8("放大");
        QTest::newRow("brighten") << "brightenButton"
                                  << "Brighten.png" << 64 << QString::fromUtf8("变亮");
        QTest::newRow("darken") << "darkenButton"
                                << "Darken.png" << 64 << QString::fromUtf8("变暗");
        QTest::newRow("focus far") << "focusFarButton"
                                   << "FocusFar.png" << 60 << QString::fromUtf8("聚焦减");
        QTest::newRow("focus near") << "focusNearButton"
                                    << "FocusNear.png" << 64 << QString::fromUtf8("聚焦加");
        QTest::newRow("rotate") << "rotateButton"
                                << "Rotate.png" << 64 << QString::fromUtf8("旋转");
        QTest::newRow("mirror") << "mirrorButton"
                                << "Mirror.png" << 64 << QString::fromUtf8("镜像");
        QTest::newRow("negative") << "negativeButton"
                                  << "Negative.png" << 64 << QString::fromUtf8("同屏对比");
        QTest::newRow("black and white") << "blackWhiteButton"
                                         << "Title.png" << 64 << QString::fromUtf8("标题");
        QTest::newRow("freeze") << "frozenButton"
                                << "Frozen.png" << 64 << QString::fromUtf8("冻结");
        QTest::newRow("mosaic") << "mosaicButton"
                                << "Mosaic.png" << 64 << QString::fromUtf8("马赛克");
        QTest::newRow("emphasize") << "emphasizeButton"
                                   << "Emphasize.png" << 64 << QString::fromUtf8("强调");
        QTest::newRow("shade") << "shadeButton"
                               << "Shade.png" << 64 << QString::fromUtf8("遮罩");
    }
    void buttonsShowTheirPicturesAndTooltips()
    {
        QFETCH(QString, button);
        QFETCH(QString, icon);
        QFETCH(int, iconSize);
        QFETCH(QString, tooltip);
        QPushButton* pButton = Button(qPrintable(button));
        QVERIFY(ButtonPicture::Shows(pButton, icon));
        QCOMPARE(pButton->iconSize(), QSize(iconSize, iconSize));
        // The picture file has exactly the size of the icon, so it is drawn without scaling. That
        // holds for the two pictures of 60 pixels as well.
        QCOMPARE(QImage(ButtonPicture::Path(icon)).size(), QSize(iconSize, iconSize));
        QCOMPARE(pButton->toolTip(), tooltip);
        QVERIFY(pButton->text().isEmpty());
        QVERIFY(pButton->isFlat());
    }
};

// Widgets need a full QApplication, so this test requires a platform plugin that can create
// windows, which may be the offscreen one.
QTEST_MAIN(TestControlPanel)
#include "tst_controlpanel.moc"
