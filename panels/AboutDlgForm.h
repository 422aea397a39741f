#pragma once

class QDialog;
class QLabel;
class QPushButton;

// Form of the About dialog: the version and a confirm button.
class AboutDlgForm
{
public:
    QLabel* label1_2 = nullptr;
    QPushButton* okButton = nullptr;

    void setupUi(QDialog* pAboutDlg);
    void retranslateUi(QDialog* pAboutDlg);
};
