/*
 * Builds the annotation panel's nine buttons in code and sets their texts. setupUi creates them
 * through MakeButton, one row each, then calls retranslateUi, which needs them to exist;
 * retranslateUi can be called again alone to renew the texts. The buttons are children of the
 * given panel, which therefore owns them, while the form keeps plain pointers.
 */
#include "panels/RemarkViewForm.h"

#include "panels/ButtonLook.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

namespace {

QPushButton* MakeButton(QWidget* pParent, const char* szName, const char* szIcon, int nRow)
{
    auto* pButton = new QPushButton(pParent);
    pButton->setObjectName(QLatin1String(szName));
    // Rows are 34 apart: row 0 starts at y = 4 and row 8 at 276, ending at 306, which leaves 4 of
    // the panel's 310 below it.
    pButton->setGeometry(4, 4 + 34 * nRow, 176, 30);
    pButton->setFlat(true);
    pButton->setStyleSheet(QLatin1String(ButtonLook::s_szWhiteText));
    ButtonLook::SetIcon(pButton, ButtonLook::IconPath(QLatin1String(szIcon)));
    pButton->setIconSize(QSize(24, 24));
    return pButton;
}

void SetText(QPushButton* pButton, const QString& strText)
{
    pButton->setText(strText);
    pButton->setToolTip(strText);
}

} // namespace

void RemarkViewForm::setupUi(QWidget* pRemarkView)
{
    if (pRemarkView->objectName().isEmpty())
        pRemarkView->setObjectName(QStringLiteral("RemarkView"));
    pRemarkView->resize(184, 310);
    // Equal minimum and maximum fix the size, which suits the absolute button positions, as no
    // layout would move them.
    pRemarkView->setMinimumSize(184, 310);
    pRemarkView->setMaximumSize(184, 310);
    pRemarkView->setBaseSize(184, 310);

    lineButton = MakeButton(pRemarkView, "lineButton", "Line.png", 0);
    doodleButton = MakeButton(pRemarkView, "doodleButton", "Doodle.png", 1);
    arrowButton = MakeButton(pRemarkView, "arrowButton", "Arrow.png", 2);
    triangleButton = MakeButton(pRemarkView, "triangleButton", "Triangle.png", 3);
    rectButton = MakeButton(pRemarkView, "rectButton", "Rect.png", 4);
    roundButton = MakeButton(pRemarkView, "roundButton", "Round.png", 5);
    textButton = MakeButton(pRemarkView, "textButton", "Text.png", 6);
    eraserButton = MakeButton(pRemarkView, "eraserButton", "Erase.png", 7);
    clearButton = MakeButton(pRemarkView, "clearButton", "Clear.png", 8);

    retranslateUi(pRemarkView);
    // Qt finds slots named like on_lineButton_clicked through the children's object names, so this
    // has to come after the buttons are made and named.
    QMetaObject::connectSlotsByName(pRemarkView);
}

void RemarkViewForm::retranslateUi(QWidget* pRemarkView)
{
    pRemarkView->setWindowTitle(QCoreApplication::translate("RemarkView", "Form"));
    SetText(lineButton, QCoreApplication::translate("RemarkView", "直线"));
    SetText(doodleButton, QCoreApplication::translate("RemarkView", "曲线"));
    SetText(arrowButton, QCoreApplication::translate("RemarkView", "箭头"));
    SetText(triangleButton, QCoreApplication::translate("RemarkView", "三角形"));
    SetText(rectButton, QCoreApplication::translate("RemarkView", "矩形"));
    SetText(roundButton, QCoreApplication::translate("RemarkView", "圆形"));
    SetText(textButton, QCoreApplication::translate("RemarkView", "文字"));
    SetText(eraserButton, QCoreApplication::translate("RemarkView", "橡皮檫"));
    SetText(clearButton, QCoreApplication::translate("RemarkView", "擦除全部"));
}
