#include "panels/AboutDlg.h"

#include <QPushButton>

AboutDlg::AboutDlg(QWidget* pParent)
    : QDialog(pParent)
{
    m_ui.setupUi(this);
    connect(m_ui.okButton, &QPushButton::clicked, this, &AboutDlg::OnClickOKButton);
}

void AboutDlg::OnClickOKButton()
{
    close();
}
