// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <functional>

class QObject;
class QWidget;

// Answers the next modal dialog: once a modal widget is active (polled from
// the event loop that exec() runs), calls the answer with it. The answer
// typically fills in widgets found by object name and clicks a button or
// rejects the dialog. Give up after nTimeoutMs, so a dialog that never opens
// does not leave a timer behind.
class ModalAnswer
{
public:
    static void Schedule(std::function<void(QWidget* pDialog)> answer, int nTimeoutMs = 5000);
};
