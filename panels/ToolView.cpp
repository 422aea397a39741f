// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/ToolView.h"

#include "panels/ClassroomPanel.h"
#include "panels/OptionPanel.h"
#include "panels/RemarkView.h"

#include <QLabel>
#include <QPainter>

ToolView::ToolView(QSettings* pSettings, QWidget* pParent)
    : QWidget(pParent)
{
    m_ui.setupUi(this);
    // The three parts are created before the layout below, which builds on their heights.
    m_pRemarkView = new RemarkView(this);
    m_pOptionPanel = new OptionPanel(pSettings, this);
    m_pClassroomPanel = new ClassroomPanel(this);

    // Header, 8 px, tools, 4 px, header, 4 px, pen options, 4 px, classroom
    // buttons, 4 px.
    const int nHeader = m_ui.remarkGroup->height();
    m_ui.remarkGroup->move(4, 4);
    m_pRemarkView->move(16, nHeader + 8);
    // The 12 is the 8 above the tools plus 4 below them. With a header of 24 and tools 100 high,
    // the tools span 32 to 132, the second header starts at 136 and the pen options at 164.
    const int nOptionGroupY = nHeader + m_pRemarkView->height() + 12;
    m_ui.optionGroup->move(4, nOptionGroupY);
    const int nOptionPanelY = nOptionGroupY + nHeader + 4;
    m_pOptionPanel->move(16, nOptionPanelY);
    const int nClassroomPanelY = nOptionPanelY + m_pOptionPanel->height() + 4;
    m_pClassroomPanel->move(16, nClassroomPanelY);
    // Worked out once, here; a part that changes its height later neither moves the others nor
    // updates this value.
    m_nContentHeight = nClassroomPanelY + m_pClassroomPanel->height() + 4;

    m_pRemarkView->show();
    m_pOptionPanel->show();
    m_pClassroomPanel->show();
}

void ToolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(112, 118, 130));
}
