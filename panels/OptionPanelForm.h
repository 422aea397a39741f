#pragma once

class QFrame;
class QPushButton;
class QWidget;

// Form of the pen panel: four pen sizes on the left, four colours and "more"
// on the right, a line between them.
class OptionPanelForm
{
public:
    QPushButton* sizeWidth1 = nullptr;
    QPushButton* sizeWidth2 = nullptr;
    QPushButton* sizeWidth3 = nullptr;
    QPushButton* sizeWidth4 = nullptr;
    QFrame* line = nullptr;
    QPushButton* blueButton = nullptr;
    QPushButton* redButton = nullptr;
    QPushButton* yellowButton = nullptr;
    QPushButton* blackButton = nullptr;
    QPushButton* moreButton = nullptr;

    void setupUi(QWidget* pOptionPanel);
    void retranslateUi(QWidget* pOptionPanel);
};
