/*
 * Builds the pen panel at fixed coordinates: a column of four pen-size pictures on the left, a
 * dividing line, and a column of five labelled colour buttons on the right. setupUi creates
 * everything as children of the given widget, which owns them, and then lets retranslateUi fill in
 * the texts. There is no layout, so sizes and positions have to be changed together.
 */
#include "panels/OptionPanelForm.h"

#include "panels/ButtonLook.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QWidget>

namespace {

// The object names are used elsewhere: OptionPanel compares them to find the clicked button, and
// the shortcut table names the same buttons.
QPushButton* MakeButton(QWidget* pParent, const char* szName, const QRect& rcGeometry,
                        const char* szIcon, const QSize& szIconSize)
{
    auto* pButton = new QPushButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    pButton->setGeometry(rcGeometry);
    pButton->setFlat(true);
    ButtonLook::SetIcon(pButton, ButtonLook::IconPath(QLatin1String(szIcon)));
    pButton->setIconSize(szIconSize);
    return pButton;
}

QPushButton* MakeColorButton(QWidget* pParent, const char* szName, int nY, const char* szIcon)
{
    // The colour column spans x = 88 to 174, so only the height differs from button to button. The
    // icon is smaller than the button to leave room for the label.
    QPushButton* pButton = MakeButton(pParent, szName, QRect(88, nY, 86, 30), szIcon, QSize(24, 24));
    pButton->setStyleSheet(QLatin1String(ButtonLook::s_szWhiteText));
    return pButton;
}

} // namespace

void OptionPanelForm::setupUi(QWidget* pOptionPanel)
{
    if (pOptionPanel->objectName().isEmpty())
        pOptionPanel->setObjectName(QStringLiteral("OptionPanel"));
    pOptionPanel->resize(184, 174);
    pOptionPanel->setMinimumSize(184, 174);
    // Minimum and maximum are equal, which fixes the size; the children would not follow a resize.
    pOptionPanel->setMaximumSize(184, 174);

    const QSize szLine(76, 39);
    // Rows are 41 apart, 39 for the button and 2 for the gap, so the last one ends at 125 + 39 =
    // 164, inside the height of 174.
    sizeWidth1 = MakeButton(pOptionPanel, "sizeWidth1", QRect(4, 2, 76, 39), "Line1.png", szLine);
    sizeWidth2 = MakeButton(pOptionPanel, "sizeWidth2", QRect(4, 43, 76, 39), "Line2.png", szLine);
    sizeWidth3 = MakeButton(pOptionPanel, "sizeWidth3", QRect(4, 84, 76, 39), "Line3.png", szLine);
    sizeWidth4 = MakeButton(pOptionPanel, "sizeWidth4", QRect(4, 125, 76, 39), "Line4.png", szLine);

    line = new QFrame(pOptionPanel);
    line->setObjectName(QStringLiteral("line"));
    // Stands in the gap between the size buttons, which end at x = 80, and the colour buttons,
    // which begin at 88.
    line->setGeometry(84, 12, 2, 150);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);

    // Tops are 34 apart, leaving 4 between buttons of height 30; the last ends at 170.
    blueButton = MakeColorButton(pOptionPanel, "blueButton", 4, "Blue.png");
    redButton = MakeColorButton(pOptionPanel, "redButton", 38, "Red.png");
    yellowButton = MakeColorButton(pOptionPanel, "yellowButton", 72, "Yellow.png");
    blackButton = MakeColorButton(pOptionPanel, "blackButton", 106, "Black.png");
    moreButton = MakeColorButton(pOptionPanel, "moreButton", 140, "More.png");

    // Comes after all the colour buttons exist, as it sets their texts through the pointers.
    retranslateUi(pOptionPanel);
    QMetaObject::connectSlotsByName(pOptionPanel);
}

// The size buttons are missing here because they show only a picture.
void OptionPanelForm::retranslateUi(QWidget* pOptionPanel)
{
    pOptionPanel->setWindowTitle(QCoreApplication::translate("OptionPanel", "Form"));
    blueButton->setText(QCoreApplication::translate("OptionPanel", "蓝色"));
    redButton->setText(QCoreApplication::translate("OptionPanel", "红色"));
    yellowButton->setText(QCoreApplication::translate("OptionPanel", "黄色"));
    blackButton->setText(QCoreApplication::translate("OptionPanel", "黑色"));
    moreButton->setText(QCoreApplication::translate("OptionPanel", "更多"));
}
