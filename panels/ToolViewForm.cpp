/*
 * Creates the two header labels of the tool box column and sets the column's width. The labels get
 * their texts from retranslateUi but no position; ToolView moves them once it knows the heights of
 * the parts between them.
 */
#include "panels/ToolViewForm.h"

#include <QCoreApplication>
#include <QLabel>
#include <QWidget>

namespace {

QLabel* MakeHeader(QWidget* pParent, const char* szName)
{
    auto* pLabel = new QLabel(pParent);
    pLabel->setObjectName(QLatin1String(szName));
    // With the 4 px ToolView leaves on the left, 192 also leaves 4 px on the right of the 200 px
    // column.
    pLabel->setFixedSize(192, 24);
    pLabel->setIndent(6);
    pLabel->setStyleSheet(QStringLiteral("background-color: rgb(96, 104, 116);\ncolor: rgb(255, 255, 255);"));
    return pLabel;
}

} // namespace

void ToolViewForm::setupUi(QWidget* pToolView)
{
    if (pToolView->objectName().isEmpty())
        pToolView->setObjectName(QStringLiteral("ToolView"));
    pToolView->resize(200, 300);
    pToolView->setMinimumSize(200, 0);
    // 16777215 is Qt's largest widget size, so the height is unlimited while the width stays fixed
    // at 200.
    pToolView->setMaximumSize(200, 16777215);

    remarkGroup = MakeHeader(pToolView, "remarkGroup");
    optionGroup = MakeHeader(pToolView, "optionGroup");

    // Must follow the creation of both labels, whose pointers it uses unchecked.
    retranslateUi(pToolView);
    QMetaObject::connectSlotsByName(pToolView);
}

void ToolViewForm::retranslateUi(QWidget* pToolView)
{
    pToolView->setWindowTitle(QCoreApplication::translate("ToolView", "Form"));
    remarkGroup->setText(QCoreApplication::translate("ToolView", "工具箱"));
    optionGroup->setText(QCoreApplication::translate("ToolView", "选项栏"));
}
