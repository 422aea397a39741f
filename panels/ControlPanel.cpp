// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/ControlPanel.h"

#include "annotation/RemarkLayer.h"
#include "panels/ButtonLook.h"

#include <QPainter>
#include <QPushButton>

namespace {
const QColor kBackground(98, 104, 116);
QString Icon(const char* szFile)
{
    return ButtonLook::IconPath(QLatin1String(szFile));
}
} // namespace

ControlPanel::ControlPanel(QWidget* pParent)
    : QWidget(pParent)
{
    m_ui.setupUi(this);
    // Comes after setupUi, because the buttons have to exist as children of the panel before it is
    // handed over.
    ButtonLook::FadeWhenDisabled(this);
    // This order is the left-to-right order on screen, since resizeEvent walks the list; it
    // differs from the order in which the form creates the buttons. A button missing here would
    // get no position and would not count in GetButtonsWidth.
    m_lstButtons = {m_ui.autoButton,     m_ui.zoomInButton,    m_ui.zoomOutButton,   m_ui.ledButton,
                    m_ui.brightenButton, m_ui.darkenButton,    m_ui.focusNearButton, m_ui.focusFarButton,
                    m_ui.rotateButton,   m_ui.mirrorButton,    m_ui.frozenButton,    m_ui.negativeButton,
                    m_ui.shadeButton,    m_ui.emphasizeButton, m_ui.mosaicButton,    m_ui.blackWhiteButton};

    m_ui.ledButton->setEnabled(false);
    SetEffectsOffered(false, false); // until a camera offers them

    connect(m_ui.autoButton, &QPushButton::clicked, this, &ControlPanel::OnClickAutoButton);
    connect(m_ui.ledButton, &QPushButton::clicked, this, &ControlPanel::OnClickLedButton);
    // Zoom and focus run for as long as the button is held, so they use pressed and released
    // instead of clicked, which arrives only after the release. All four share OnReleaseButton,
    // because the stop code does not say which motion ends. Qt also emits released when the mouse
    // is dragged off a held button, so the motion stops then too.
    connect(m_ui.zoomOutButton, &QPushButton::pressed, this, &ControlPanel::OnPressZoomOutButton);
    connect(m_ui.zoomOutButton, &QPushButton::released, this, &ControlPanel::OnReleaseButton);
    connect(m_ui.zoomInButton, &QPushButton::pressed, this, &ControlPanel::OnPressZoomInButton);
    connect(m_ui.zoomInButton, &QPushButton::released, this, &ControlPanel::OnReleaseButton);
    connect(m_ui.brightenButton, &QPushButton::clicked, this, &ControlPanel::OnClickBrightenButton);
    connect(m_ui.darkenButton, &QPushButton::clicked, this, &ControlPanel::OnClickDarkenButton);
    connect(m_ui.focusFarButton, &QPushButton::pressed, this, &ControlPanel::OnPressFocusFarButton);
    connect(m_ui.focusFarButton, &QPushButton::released, this, &ControlPanel::OnReleaseButton);
    connect(m_ui.focusNearButton, &QPushButton::pressed, this, &ControlPanel::OnPressFocusNearButton);
    connect(m_ui.focusNearButton, &QPushButton::released, this, &ControlPanel::OnReleaseButton);
    connect(m_ui.rotateButton, &QPushButton::clicked, this, &ControlPanel::OnClickRotateButton);
    connect(m_ui.mirrorButton, &QPushButton::clicked, this, &ControlPanel::OnClickMirrorButton);
    connect(m_ui.negativeButton, &QPushButton::clicked, this, &ControlPanel::OnClickNegativeButton);
    connect(m_ui.blackWhiteButton, &QPushButton::clicked, this, &ControlPanel::OnClickBlackWhiteButton);
    connect(m_ui.frozenButton, &QPushButton::clicked, this, &ControlPanel::OnClickFrozenButton);
    connect(m_ui.mosaicButton, &QPushButton::clicked, this, &ControlPanel::OnClickMosaicButton);
    connect(m_ui.emphasizeButton, &QPushButton::clicked, this, &ControlPanel::OnClickEmphasizeButton);
    connect(m_ui.shadeButton, &QPushButton::clicked, this, &ControlPanel::OnClickShadeButton);
}

int ControlPanel::GetButtonsWidth() const
{
    const int n = m_lstButtons.size();
    // The first button stands for all of them, so the buttons must share one maximum width. The
    // list is filled in the constructor, which is why first() has an element to return.
    const int w = m_lstButtons.first()->maximumWidth();
    // Each button takes its width plus a gap of 2, and the gap after the last one is taken off
    // again: 16 buttons of 64 give 16 × 66 − 2 = 1054. resizeEvent uses the same sum, so the two
    // must change together.
    return n * (w + 2) - 2;
}

void ControlPanel::OnClickAutoButton()
{
    emit OneControlHappend(kControlAutoFocus);
}
void ControlPanel::OnPressZoomInButton()
{
    emit OneControlHappend(kControlZoomIn);
}
void ControlPanel::OnPressZoomOutButton()
{
    emit OneControlHappend(kControlZoomOut);
}
void ControlPanel::OnClickBrightenButton()
{
    emit OneControlHappend(kControlBrighten);
}
void ControlPanel::OnClickDarkenButton()
{
    emit OneControlHappend(kControlDarken);
}
void ControlPanel::OnPressFocusFarButton()
{
    emit OneControlHappend(kControlFocusFar);
}
void ControlPanel::OnPressFocusNearButton()
{
    emit OneControlHappend(kControlFocusNear);
}
// Negative and black-and-white only send their code. The panel keeps no flag for them, so a click
// does not change their picture.
void ControlPanel::OnClickNegativeButton()
{
    emit OneControlHappend(kControlNegative);
}
void ControlPanel::OnClickBlackWhiteButton()
{
    emit OneControlHappend(kControlBlackWhite);
}
void ControlPanel::OnReleaseButton()
{
    emit OneControlHappend(kControlStopMotion);
}

// The lamp has separate codes for on and off, so m_bLedOn decides which one is sent and cannot go
// through EmitAndToggle. The flag is the panel's own record and changes whether or not a receiver
// acted on the code.
void ControlPanel::OnClickLedButton()
{
    if (m_bLedOn) {
        emit OneControlHappend(kControlLampOff);
        m_bLedOn = false;
    } else {
        emit OneControlHappend(kControlLampOn);
        m_bLedOn = true;
    }
    ButtonLook::ShowIcon(m_ui.ledButton, Icon("Lamp.png"), m_bLedOn);
}

// The same code goes out for switching on and switching off, so the receiver has to toggle as
// well. bState refers to one of the panel's members, which starts false and changes nowhere else;
// the picture is right only while the receiver started from off too and acted on each code.
void ControlPanel::EmitAndToggle(ControlCode eCode, bool& bState, QPushButton* pButton, const char* szIcon)
{
    emit OneControlHappend(eCode);
    bState = !bState;
    ButtonLook::ShowIcon(pButton, Icon(szIcon), bState);
}

void ControlPanel::OnClickMirrorButton()
{
    EmitAndToggle(kControlMirror, m_bMirror, m_ui.mirrorButton, "Mirror.png");
}
void ControlPanel::OnClickFrozenButton()
{
    EmitAndToggle(kControlFreeze, m_bFrozen, m_ui.frozenButton, "Frozen.png");
}
void ControlPanel::OnClickMosaicButton()
{
    EmitAndToggle(kControlMosaic, m_bMosaic, m_ui.mosaicButton, "Mosaic.png");
}

void ControlPanel::OnClickRotateButton()
{
    // A camera that turns the picture itself leaves the button as it is; a
    // turn the view makes comes back on OnRotationChanged.
    emit OneControlHappend(kControlRotate);
}

void ControlPanel::OnRotationChanged(int nAngle)
{
    // Any angle other than 0 counts as turned, so 90 and 270 show the same picture.
    ButtonLook::ShowIcon(m_ui.rotateButton, Icon("Rotate.png"), nAngle != 0);
}

// Records the state and redraws the button but emits nothing. That lets OnOptionChanged call it
// while a control code is still being delivered, without starting another round of signals.
void ControlPanel::SetShade(bool bOn)
{
    m_bShade = bOn;
    ButtonLook::ShowIcon(m_ui.shadeButton, Icon("Shade.png"), bOn);
}

// The counterpart of SetShade, silent for the same reason.
void ControlPanel::SetEmphasize(bool bOn)
{
    m_bEmphasize = bOn;
    ButtonLook::ShowIcon(m_ui.emphasizeButton, Icon("Emphasize.png"), bOn);
}

// Shade and emphasize exclude each other. The tool box answers their control codes
// with a remark operation that comes back through OnOptionChanged while the
// emit is still running, so the other toggle is cleared before emitting and the
// own toggle is set after.
void ControlPanel::OnClickShadeButton()
{
    if (m_bShade) {
        // Switching off uses one code for both effects. m_bShade is still true during this emit,
        // so an answer through OnOptionChanged may already clear it; the SetShade(false) that
        // follows then merely repeats that.
        emit OneControlHappend(kControlSpotOff);
        SetShade(false);
        return;
    }
    // With emphasize on, a click on shade first clears m_bEmphasize and then emits. Both flags are
    // false at that moment, so OnOptionChanged does nothing whatever operation it is given, and
    // SetShade(true) has the last word.
    if (m_bEmphasize)
        SetEmphasize(false);
    emit OneControlHappend(kControlShadeOn);
    SetShade(true);
}

void ControlPanel::OnClickEmphasizeButton()
{
    if (m_bEmphasize) {
        emit OneControlHappend(kControlSpotOff);
        SetEmphasize(false);
        return;
    }
    // Only the picture and flag of shade are cleared. No kControlSpotOff is sent, so the receiver
    // learns of the change from kControlEmphasizeOn alone.
    if (m_bShade)
        SetShade(false);
    emit OneControlHappend(kControlEmphasizeOn);
    SetEmphasize(true);
}

void ControlPanel::OnOptionChanged(int nOperation)
{
    // The two tests are independent, and a flag that is already false costs no redraw. With shade
    // on, OpShade leaves it on, while any other operation switches it off.
    if (m_bEmphasize && nOperation != RemarkLayer::OpEmphasize)
        SetEmphasize(false);
    if (m_bShade && nOperation != RemarkLayer::OpShade)
        SetShade(false);
}

void ControlPanel::SetEffectsOffered(bool bNegative, bool bBlackWhite)
{
    m_ui.negativeButton->setEnabled(bNegative);
    m_ui.blackWhiteButton->setEnabled(bBlackWhite);
}

void ControlPanel::paintEvent(QPaintEvent*)
{
    // The whole strip is filled here, and Qt then paints the child buttons on top.
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
}

void ControlPanel::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    const int n = m_lstButtons.size();
    const int w = m_lstButtons.first()->maximumWidth();
    // Centres the row: at a width of 1058 the 1054 pixels of buttons start at x = 2, the next one
    // is at 68 and the last at 992, ending at 1056. In a panel narrower than the row x would turn
    // negative and both ends would be cut off, which the form's minimum width prevents.
    int x = (width() - n * (w + 2) + 2) / 2;
    for (QPushButton* pButton : m_lstButtons) {
        // There is no layout, so this is where the buttons get their positions; a change of button
        // size or list has no effect on them until the next resize.
        pButton->move(x, 2);
        x += w + 2;
    }
}
