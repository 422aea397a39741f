#pragma once

class QFrame;
class QMainWindow;
class QWidget;

// Form of the main window: the central widget and the two separator lines.
class StagoraClass
{
public:
    QWidget* centralWidget = nullptr;
    QFrame* horSplitLine = nullptr;
    QFrame* verSplitLine = nullptr;

    void setupUi(QMainWindow* pStagora);
    void retranslateUi(QMainWindow* pStagora);
};
