// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Closes every message box that opens while it lives (as Esc does: an offer
// is declined) and remembers its title
// and text, so that code showing a modal warning can run inside a test.
// GUI thread only; needs a QApplication.
class MessageBoxCatcher : public QObject
{
    Q_OBJECT
public:
    explicit MessageBoxCatcher(QObject* parent = nullptr);

    const QStringList& Titles() const { return m_titles; }
    const QStringList& Texts() const { return m_texts; }
    int Count() const { return m_texts.size(); }

private:
    void OnTick();

    QTimer m_timer;
    QStringList m_titles;
    QStringList m_texts;
};
