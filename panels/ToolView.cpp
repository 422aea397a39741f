// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/ToolView.h"

#include "panels/OptionPanel.h"
#include "panels/RemarkView.h"

#include <QLabel>
#include <QPainter>

ToolView::ToolView(QSettings* pSettings, QWidget* pParent)
    : QWidget(pParent)
{
    m_ui.setupUi(this);
    m_pRemarkView = new RemarkView(this);
    m_pOptionPanel = new OptionPanel(pSettings, this);

    // Header, 8 px, tools, 4 px, header, 4 px, pen options, 4 px.
    const int nHeader = m_ui.remarkGroup->height();
    m_ui.remarkGroup->move(4, 4);
    m_pRemarkView->move(16, nHeader + 8);
    const int nOptionGroupY = nHeader + m_pRemarkView->height() + 12;
    m_ui.optionGroup->move(4, nOptionGroupY);
    const int nOptionPanelY = nOptionGroupY + nHeader + 4;
    m_pOptionPanel->move(16, nOptionPanelY);
    m_nContentHeight = nOptionPanelY + m_pOptionPanel->height() + 4;

    m_pRemarkView->show();
    m_pOptionPanel->show();
}

void ToolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(112, 118, 130));
}
