#pragma once

class QPushButton;
class QWidget;

// Form of the annotation tool panel: nine flat text-and-icon buttons in a column.
class RemarkViewForm
{
public:
    QPushButton* lineButton = nullptr;
    QPushButton* doodleButton = nullptr;
    QPushButton* arrowButton = nullptr;
    QPushButton* triangleButton = nullptr;
    QPushButton* rectButton = nullptr;
    QPushButton* roundButton = nullptr;
    QPushButton* textButton = nullptr;
    QPushButton* eraserButton = nullptr;
    QPushButton* clearButton = nullptr;

    void setupUi(QWidget* pRemarkView);
    void retranslateUi(QWidget* pRemarkView);
};
