/*
 * Builds a main window's central widget with two sunken separator lines and sets its title. Object
 * names are given first, because connectSlotsByName matches slots to objects by name at the end.
 */
#include "app/StagoraClass.h"

#include <QCoreApplication>
#include <QFrame>
#include <QMainWindow>

void StagoraClass::setupUi(QMainWindow* pStagora)
{
    if (pStagora->objectName().isEmpty())
        pStagora->setObjectName(QStringLiteral("StagoraClass"));
    pStagora->resize(1251, 772);

    centralWidget = new QWidget(pStagora);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));

    horSplitLine = new QFrame(centralWidget);
    horSplitLine->setObjectName(QStringLiteral("horSplitLine"));
    // Only a starting place: Stagora::Layout moves and sizes both of its separator lines again.
    horSplitLine->setGeometry(20, 420, 118, 2);
    horSplitLine->setFrameShape(QFrame::HLine);
    horSplitLine->setFrameShadow(QFrame::Sunken);

    verSplitLine = new QFrame(centralWidget);
    verSplitLine->setObjectName(QStringLiteral("verSplitLine"));
    verSplitLine->setGeometry(94, 270, 2, 61);
    verSplitLine->setFrameShape(QFrame::VLine);
    verSplitLine->setFrameShadow(QFrame::Sunken);

    // The window takes ownership of the central widget, and the lines go with it.
    pStagora->setCentralWidget(centralWidget);

    retranslateUi(pStagora);
    QMetaObject::connectSlotsByName(pStagora);
}

void StagoraClass::retranslateUi(QMainWindow* pStagora)
{
    pStagora->setWindowTitle(QCoreApplication::translate("StagoraClass", "Veltrano"));
}
