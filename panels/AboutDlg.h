// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "ui_AboutDlg.h"

#include <QDialog>

// Small modal dialog showing the program's version and the keyboard shortcuts.
class AboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDlg(QWidget* pParent = nullptr);

private slots:
    void OnClickOKButton();

private:
    Ui::AboutDlg m_ui;
};
