#pragma once

class QPushButton;
class QWidget;

// Form of the setting panel: photo, record, settings and information buttons.
class SettingPanelForm
{
public:
    QPushButton* photoButton = nullptr;
    QPushButton* recordButton = nullptr;
    QPushButton* setButton = nullptr;
    QPushButton* infoButton = nullptr;

    void setupUi(QWidget* pSettingPanel);
    void retranslateUi(QWidget* pSettingPanel);
};
