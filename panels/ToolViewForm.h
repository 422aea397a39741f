#pragma once

class QLabel;
class QWidget;

// Form of the tool box column: the two header labels.
class ToolViewForm
{
public:
    QLabel* remarkGroup = nullptr;
    QLabel* optionGroup = nullptr;

    void setupUi(QWidget* pToolView);
    void retranslateUi(QWidget* pToolView);
};
