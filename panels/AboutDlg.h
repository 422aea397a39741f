#pragma once

#include "panels/AboutDlgForm.h"

#include <QDialog>

// Small modal dialog showing the program's version.
class AboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDlg(QWidget* pParent = nullptr);

private slots:
    void OnClickOKButton();

private:
    AboutDlgForm m_ui;
};
