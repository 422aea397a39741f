// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/MessageBoxCatcher.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

// Looks for visible message boxes every 10 ms, records their title and text and dismisses them.
// The timer also fires in the nested event loop of a modal box, so code blocked in exec gets an
// answer and continues.
MessageBoxCatcher::MessageBoxCatcher(QObject* parent)
    : QObject(parent)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxCatcher::OnTick);
    m_timer.start();
}

void MessageBoxCatcher::OnTick()
{
    const QWidgetList widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (!box || !box->isVisible())
            continue;
        // Recorded before the click, which may hide or destroy the box.
        m_titles << box->windowTitle();
        m_texts << box->text();
        // Closed the way Esc closes it: a box that offers something declines.
        const QList<QAbstractButton*> buttons = box->buttons();
        if (box->escapeButton())
            box->escapeButton()->click();
        else if (!buttons.isEmpty())
            buttons.first()->click();
        else
            box->reject();
    }
}
