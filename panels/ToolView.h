// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "ui_ToolView.h"

#include <QWidget>

class ClassroomPanel;
class OptionPanel;
class QSettings;
class RemarkView;

// The tool box column: header "工具箱" over the annotation tools, header "选项栏"
// over the pen options, and under them the classroom buttons (no header: the
// window's height has no room for one).
class ToolView : public QWidget
{
    Q_OBJECT
public:
    // pSettings holds the pens the option panel shows.
    explicit ToolView(QSettings* pSettings, QWidget* pParent = nullptr);

    // Height the column's contents need.
    int GetContentHeight() const { return m_nContentHeight; }
    RemarkView* GetRemarkView() const { return m_pRemarkView; }
    OptionPanel* GetOptionPanel() const { return m_pOptionPanel; }
    ClassroomPanel* GetClassroomPanel() const { return m_pClassroomPanel; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    Ui::ToolView m_ui;
    RemarkView* m_pRemarkView = nullptr;
    OptionPanel* m_pOptionPanel = nullptr;
    ClassroomPanel* m_pClassroomPanel = nullptr;
    int m_nContentHeight = 0;
};
