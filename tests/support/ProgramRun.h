// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A program run to its end, the way a user runs it from a shell: its exit
// code and what it printed.
struct ProgramRun
{
    int nExitCode = -1; // -1: it did not end in time; -2: it crashed
    QString strOut;
    QString strErr;

    static ProgramRun Run(const QString& strProgram, const QStringList& args, const QProcessEnvironment& env,
                          int nTimeoutMs);
    // This process's environment without any display (no X, no Wayland, no
    // Qt platform chosen).
    static QProcessEnvironment WithoutDisplay();
    // The built stagora program, by default with no display at all.
    static ProgramRun Stagora(const QStringList& args, int nTimeoutMs,
                              const QProcessEnvironment& env = WithoutDisplay());
};
