// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "ui_ControlPanel.h"
#include "view/ControlCode.h"

#include <QList>
#include <QWidget>

class QPushButton;

// The strip of camera and picture buttons under the video. Every user action
// leaves the panel as one ControlCode on OneControlHappend; letting go of a zoom
// or focus button sends kControlStopMotion.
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
    // A remark operation was chosen in the tool box: emphasize and shade switch
    // off unless the operation is their own.
    void OnOptionChanged(int nOperation);
    // The open camera offers negative and black-and-white (or not): their
    // buttons are enabled or greyed out.
    void SetEffectsOffered(bool bNegative, bool bBlackWhite);
    // The view turned the picture itself to nAngle degrees: the rotate
    // button shows whether it is turned.
    void OnRotationChanged(int nAngle);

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
    // Emits eCode, then flips bState and shows the matching picture.
    void EmitAndToggle(ControlCode eCode, bool& bState, QPushButton* pButton, const char* szIcon);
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
