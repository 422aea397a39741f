/*
 * Creates the About dialog's label and button at fixed pixel positions and sets the texts
 * separately in retranslateUi, which can run again without rebuilding the widgets. The dialog is
 * their parent and deletes them; the form only keeps pointers.
 */
#include "panels/AboutDlgForm.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

void AboutDlgForm::setupUi(QDialog* pAboutDlg)
{
    if (pAboutDlg->objectName().isEmpty())
        pAboutDlg->setObjectName(QStringLiteral("AboutDlg"));
    pAboutDlg->resize(400, 218);

    label1_2 = new QLabel(pAboutDlg);
    label1_2->setObjectName(QStringLiteral("label1_2"));
    label1_2->setGeometry(20, 50, 281, 31);

    okButton = new QPushButton(pAboutDlg);
    okButton->setObjectName(QStringLiteral("okButton"));
    okButton->setGeometry(20, 150, 93, 28);
    okButton->setStyleSheet(QStringLiteral("text-align: center"));

    // Writes through the label and button pointers, so both must exist by now.
    retranslateUi(pAboutDlg);
    // Matches slots by object name, as in on_okButton_clicked, so the names must be set first.
    QMetaObject::connectSlotsByName(pAboutDlg);
}

void AboutDlgForm::retranslateUi(QDialog* pAboutDlg)
{
    pAboutDlg->setWindowTitle(QCoreApplication::translate("AboutDlg", "关于"));
    label1_2->setText(QCoreApplication::translate("AboutDlg", "V1.1"));
    okButton->setText(QCoreApplication::translate("AboutDlg", "确认"));
}
