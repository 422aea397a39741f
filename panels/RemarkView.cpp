#include "panels/RemarkView.h"

#include "panels/ButtonLook.h"

#include <QPainter>
#include <QPushButton>

namespace {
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
    connect(m_ui.undoButton, &QPushButton::clicked, this, &RemarkView::UndoRequested);
    connect(m_ui.redoButton, &QPushButton::clicked, this, &RemarkView::RedoRequested);
}

void RemarkView::OnClickLineButton() { ChooseOperation(1, 1); }
void RemarkView::OnClickDoodleButton() { ChooseOperation(1, 2); }
void RemarkView::OnClickArrowButton() { ChooseOperation(1, 3); }
void RemarkView::OnClickTriangleButton() { ChooseOperation(1, 4); }
void RemarkView::OnClickRectButton() { ChooseOperation(1, 5); }
void RemarkView::OnClickDiamondButton() { ChooseOperation(1, 6); }
void RemarkView::OnClickRoundButton() { ChooseOperation(1, 7); }
void RemarkView::OnClickTextButton() { ChooseOperation(2, 8); }
void RemarkView::OnClickEraseButton() { ChooseOperation(0, 9); }

void RemarkView::OnClickClearButton()
{
    // Clearing is an action, not a tool: the current tool stays chosen.
    emit RemarkOperationChanged(10);
}

void RemarkView::OnUndoStateChanged(bool bCanUndo, bool bCanRedo)
{
    m_ui.undoButton->setEnabled(bCanUndo);
    m_ui.redoButton->setEnabled(bCanRedo);
}

void RemarkView::OnOneControlHappend(int nType)
{
    switch (nType) {
    case 0: ChooseOperation(0, 0); break;
    case 15: ChooseOperation(0, 12); break;
    case 16: ChooseOperation(0, 11); break;
    default: break;
    }
}

void RemarkView::ChooseOperation(int nType, int nOperation)
{
    emit RemarkTypeChanged(nType);
    emit RemarkOperationChanged(nOperation);
    SelectOperation(nOperation);
}

void RemarkView::SelectOperation(int nOperation)
{
    if (nOperation == m_nOperation)
        return;
    QString strIcon;
    if (QPushButton* pOld = ButtonOf(m_nOperation, &strIcon))
        ButtonLook::ShowTextButton(pOld, strIcon, false);
    m_nOperation = nOperation;
    if (QPushButton* pNew = ButtonOf(m_nOperation, &strIcon))
        ButtonLook::ShowTextButton(pNew, strIcon, true);
}

QPushButton* RemarkView::ButtonOf(int nOperation, QString* pIconPath) const
{
    QPushButton* pButton = nullptr;
    const char* szIcon = nullptr;
    switch (nOperation) {
    case 1: pButton = m_ui.lineButton; szIcon = "Line.png"; break;
    case 2: pButton = m_ui.doodleButton; szIcon = "Doodle.png"; break;
    case 3: pButton = m_ui.arrowButton; szIcon = "Arrow.png"; break;
    case 4: pButton = m_ui.triangleButton; szIcon = "Triangle.png"; break;
    case 5: pButton = m_ui.rectButton; szIcon = "Rect.png"; break;
    case 7: pButton = m_ui.roundButton; szIcon = "Round.png"; break;
    case 8: pButton = m_ui.textButton; szIcon = "Text.png"; break;
    case 9: pButton = m_ui.eraserButton; szIcon = "Erase.png"; break;
    default: return nullptr;
    }
    *pIconPath = ButtonLook::IconPath(QLatin1String(szIcon));
    return pButton;
}

void RemarkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
}
