// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ProgramRun.h"

#include "support/TestSupport.h"

#include <QProcess>

// Starts a program, waits for its end and collects exit code and output in a ProgramRun; Stagora()
// goes through it with the built binary's path.
ProgramRun ProgramRun::Run(const QString& strProgram, const QStringList& args, const QProcessEnvironment& env,
                           int nTimeoutMs)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(strProgram, args);
    ProgramRun r;
    if (!p.waitForFinished(nTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        // Still the initial values: -1 and no output, also when the program could not be started.
        return r;
    }
    // The exit code has a meaning only after a normal exit, so a crash gets a value of its own.
    r.nExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.strOut = QString::fromUtf8(p.readAllStandardOutput());
    r.strErr = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QProcessEnvironment ProgramRun::WithoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

ProgramRun ProgramRun::Stagora(const QStringList& args, int nTimeoutMs, const QProcessEnvironment& env)
{
    return Run(TestSupport::BinaryPath(QStringLiteral("stagora")), args, env, nTimeoutMs);
}
