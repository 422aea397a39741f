#pragma once

#include "ui_ControlPanel.h"

#include <QList>
#include <QWidget>

class QPushButton;

// The strip of camera and picture buttons under the video. Every user action
// leaves the panel as one control code on OneControlHappend:
//   0 spotlight/mask off, 1 auto, 2 LED on, 3 LED off, 4 zoom in, 5 zoom out,
//   6 brighten, 7 darken, 8 focus far, 9 focus near, 10 rotate, 11 mirror,
//   12 negative, 13 black and white, 15 mask on, 16 spotlight on, 17 freeze,
//   18 mosaic, 19 stop zoom/focus (release of a zoom or focus button).
class ControlPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ControlPanel(QWidget* pParent = nullptr);

    // Width of the row of buttons: n × (w + 2) − 2.
    int GetButtonsWidth() const;

signals:
    void OneControlHappend(int nType);

public slots:
    // A remark operation was chosen in the tool box: spotlight and mask switch
    // off unless the operation is their own (11 spotlight, 12 mask).
    void OnOptionChanged(int nOperation);

private slots:
    void OnClickAutoButton();
    void OnClickLedButton();
    void OnPressZoomInButton();
    void OnPressZoomOutButton();
    void OnClickBrightenButton();
    void OnClickDarkenButton();
    void OnPressFocusFarButton();
    void OnPressFocusNearButton();
    void OnClickRotateButton();
    void OnClickMirrorButton();
    void OnClickNegativeButton();
    void OnClickBlackWhiteButton();
    void OnClickShadeButton();
    void OnClickEmphasizeButton();
    void OnClickFrozenButton();
    void OnClickMosaicButton();
    void OnReleaseButton();

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    // Emits nCode, then flips bState and shows the matching picture.
    void EmitAndToggle(int nCode, bool& bState, QPushButton* pButton, const char* szIcon);
    void SetShade(bool bOn);
    void SetEmphasize(bool bOn);

    Ui::ControlPanel m_ui;
    QList<QPushButton*> m_lstButtons;
    bool m_bLedOn = false;
    bool m_bFrozen = false;
    bool m_bMirror = false;
    bool m_bMosaic = false;
    bool m_bEmphasize = false;
    bool m_bShade = false;
};
