// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/AboutDlg.h"

#include "panels/KeyboardShortcuts.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>

// Fills the dialog's form with the shortcut listing and closes it on the OK button.
AboutDlg::AboutDlg(QWidget* pParent)
    : QDialog(pParent)
{
    m_ui.setupUi(this);
    connect(m_ui.okButton, &QPushButton::clicked, this, &AboutDlg::OnClickOKButton);
    // Measured in the list's own font from a sample key text, so the tab column follows the font.
    m_ui.shortcutList->setTabStopDistance(
        m_ui.shortcutList->fontMetrics().horizontalAdvance(QStringLiteral("Ctrl+Shift+Z, Ctrl+Y  ")));
    m_ui.shortcutList->setPlainText(KeyboardShortcuts::Listing());
}

void AboutDlg::OnClickOKButton()
{
    close();
}
