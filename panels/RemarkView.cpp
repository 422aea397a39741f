// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/RemarkView.h"

#include "panels/ButtonLook.h"
#include "view/ControlCode.h"

#include <QPainter>
#include <QPushButton>

namespace {
// Turns tool button clicks and control codes into two signals, pen type and operation, and marks
// the current tool's button. Both routes meet in ChooseOperation, which emits and then lets
// SelectOperation move the mark. ButtonOf is the one table from operation to button and icon.
// Clear, undo and redo bypass this path: they emit a request and leave m_nOperation alone.
const QColor kBackground(112, 118, 130);
} // namespace

RemarkView::RemarkView(QWidget* pParent)
    : QWidget(pParent)
{
    m_ui.setupUi(this);
    ButtonLook::FadeWhenDisabled(this);
    connect(m_ui.lineButton, &QPushButton::clicked, this, &RemarkView::OnClickLineButton);
    connect(m_ui.doodleButton, &QPushButton::clicked, this, &RemarkView::OnClickDoodleButton);
    connect(m_ui.arrowButton, &QPushButton::clicked, this, &RemarkView::OnClickArrowButton);
    connect(m_ui.triangleButton, &QPushButton::clicked, this, &RemarkView::OnClickTriangleButton);
    connect(m_ui.rectButton, &QPushButton::clicked, this, &RemarkView::OnClickRectButton);
    connect(m_ui.roundButton, &QPushButton::clicked, this, &RemarkView::OnClickRoundButton);
    connect(m_ui.textButton, &QPushButton::clicked, this, &RemarkView::OnClickTextButton);
    connect(m_ui.eraserButton, &QPushButton::clicked, this, &RemarkView::OnClickEraseButton);
    connect(m_ui.clearButton, &QPushButton::clicked, this, &RemarkView::OnClickClearButton);
    // Signal to signal: the panel holds no undo history and just passes the click on.
    connect(m_ui.undoButton, &QPushButton::clicked, this, &RemarkView::UndoRequested);
    connect(m_ui.redoButton, &QPushButton::clicked, this, &RemarkView::RedoRequested);
}

void RemarkView::OnClickLineButton()
{
    ChooseOperation(kRemarkShapePen, RemarkLayer::OpLine);
}
void RemarkView::OnClickDoodleButton()
{
    ChooseOperation(kRemarkShapePen, RemarkLayer::OpDoodle);
}
void RemarkView::OnClickArrowButton()
{
    ChooseOperation(kRemarkShapePen, RemarkLayer::OpArrow);
}
void RemarkView::OnClickTriangleButton()
{
    ChooseOperation(kRemarkShapePen, RemarkLayer::OpTriangle);
}
void RemarkView::OnClickRectButton()
{
    ChooseOperation(kRemarkShapePen, RemarkLayer::OpRectangle);
}
void RemarkView::OnClickDiamondButton()
{
    ChooseOperation(kRemarkShapePen, RemarkLayer::OpDiamond);
}
void RemarkView::OnClickRoundButton()
{
    ChooseOperation(kRemarkShapePen, RemarkLayer::OpEllipse);
}
void RemarkView::OnClickTextButton()
{
    ChooseOperation(kRemarkTextPen, RemarkLayer::OpText);
}
void RemarkView::OnClickEraseButton()
{
    ChooseOperation(kRemarkNoPen, RemarkLayer::OpEraser);
}

void RemarkView::OnClickClearButton()
{
    // Clearing is an action, not a tool: the current tool stays chosen.
    emit RemarkOperationChanged(RemarkLayer::OpClearAll);
}

void RemarkView::OnUndoStateChanged(bool bCanUndo, bool bCanRedo)
{
    m_ui.undoButton->setEnabled(bCanUndo);
    m_ui.redoButton->setEnabled(bCanRedo);
}

void RemarkView::OnOneControlHappend(int nType)
{
    switch (nType) {
    case kControlSpotOff:
        // Ends whatever operation is current, a drawing tool included, since m_nOperation is not
        // looked at first.
        ChooseOperation(kRemarkNoPen, RemarkLayer::OpNone);
        break;
    case kControlShadeOn:
        ChooseOperation(kRemarkNoPen, RemarkLayer::OpShade);
        break;
    case kControlEmphasizeOn:
        ChooseOperation(kRemarkNoPen, RemarkLayer::OpEmphasize);
        break;
    default:
        break;
    }
}

// The type goes out before the operation, so with direct connections a receiver of the operation
// already has the matching pen type. Both are emitted even when the tool is already current; only
// the marking is skipped then. GetOperation still returns the old tool while these signals are
// handled.
void RemarkView::ChooseOperation(RemarkType eType, RemarkLayer::Operation eOperation)
{
    emit RemarkTypeChanged(eType);
    emit RemarkOperationChanged(eOperation);
    SelectOperation(eOperation);
}

void RemarkView::SelectOperation(int nOperation)
{
    if (nOperation == m_nOperation)
        return;
    QString strIcon;
    // The old button is reset while m_nOperation still names it; storing the new value first would
    // leave it looking selected. Going from OpNone to OpLine there is no old button, and only the
    // line button changes.
    if (QPushButton* pOld = ButtonOf(m_nOperation, &strIcon))
        ButtonLook::ShowTextButton(pOld, strIcon, false);
    m_nOperation = nOperation;
    if (QPushButton* pNew = ButtonOf(m_nOperation, &strIcon))
        ButtonLook::ShowTextButton(pNew, strIcon, true);
}

// Looks up the button and fills pIconPath, which must not be null. The path is written only when a
// button is found, so after a null return the caller's string keeps its former value.
QPushButton* RemarkView::ButtonOf(int nOperation, QString* pIconPath) const
{
    QPushButton* pButton = nullptr;
    const char* szIcon = nullptr;
    switch (nOperation) {
    case RemarkLayer::OpLine:
        pButton = m_ui.lineButton;
        szIcon = "Line.png";
        break;
    case RemarkLayer::OpDoodle:
        pButton = m_ui.doodleButton;
        szIcon = "Doodle.png";
        break;
    case RemarkLayer::OpArrow:
        pButton = m_ui.arrowButton;
        szIcon = "Arrow.png";
        break;
    case RemarkLayer::OpTriangle:
        pButton = m_ui.triangleButton;
        szIcon = "Triangle.png";
        break;
    case RemarkLayer::OpRectangle:
        pButton = m_ui.rectButton;
        szIcon = "Rect.png";
        break;
    case RemarkLayer::OpEllipse:
        pButton = m_ui.roundButton;
        szIcon = "Round.png";
        break;
    case RemarkLayer::OpText:
        pButton = m_ui.textButton;
        szIcon = "Text.png";
        break;
    case RemarkLayer::OpEraser:
        pButton = m_ui.eraserButton;
        szIcon = "Erase.png";
        break;
    default:
        // OpNone, OpShade and OpEmphasize end here, so choosing one of them leaves no tool marked.
        return nullptr;
    }
    *pIconPath = ButtonLook::IconPath(QLatin1String(szIcon));
    return pButton;
}

void RemarkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
}
