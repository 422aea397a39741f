// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ModalAnswer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

// Polls from a timer every 10 ms, because the caller is about to block in a modal event loop, then
// hands the active dialog to the answer once.
void ModalAnswer::Schedule(std::function<void(QWidget* pDialog)> answer, int nTimeoutMs)
{
    auto* pTimer = new QTimer;
    auto* pElapsed = new QElapsedTimer;
    pElapsed->start();
    pTimer->setInterval(10);
    QObject::connect(pTimer, &QTimer::timeout, [pTimer, pElapsed, answer, nTimeoutMs] {
        QWidget* pDialog = QApplication::activeModalWidget();
        if (!pDialog && pElapsed->elapsed() < nTimeoutMs)
            return;
        // Polling ends before the answer runs: should the answer spin an event loop, no further
        // tick can touch the deleted pElapsed.
        pTimer->stop();
        pTimer->deleteLater();
        delete pElapsed;
        if (pDialog)
            answer(pDialog);
    });
    pTimer->start();
}
