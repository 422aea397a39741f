/*
 * Gives the control strip's code named access to its buttons. The pointers are null until setupUi
 * has run, and the buttons belong to the widget passed to it, so they must not be used after that
 * widget is gone.
 */
#pragma once

class QPushButton;
class QWidget;

// Form of the control strip: sixteen flat icon buttons, created in this order.
class ControlPanelForm
{
public:
    QPushButton* autoButton = nullptr;
    QPushButton* ledButton = nullptr;
    QPushButton* zoomOutButton = nullptr;
    QPushButton* zoomInButton = nullptr;
    QPushButton* brightenButton = nullptr;
    QPushButton* darkenButton = nullptr;
    QPushButton* focusFarButton = nullptr;
    QPushButton* focusNearButton = nullptr;
    QPushButton* rotateButton = nullptr;
    QPushButton* mirrorButton = nullptr;
    QPushButton* negativeButton = nullptr;
    QPushButton* blackWhiteButton = nullptr;
    QPushButton* frozenButton = nullptr;
    QPushButton* mosaicButton = nullptr;
    QPushButton* emphasizeButton = nullptr;
    QPushButton* shadeButton = nullptr;

    // Call once per widget: a second call would add another set of buttons and overwrite the
    // pointers to the first.
    void setupUi(QWidget* pControlPanel);
    void retranslateUi(QWidget* pControlPanel);
};
