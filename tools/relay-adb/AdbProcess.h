// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <atomic>
#include <string>
#include <vector>

// Runs the adb tool (found on PATH) with a fixed argument list, without a
// shell, and collects what it writes to its standard output.
class AdbProcess
{
public:
    static constexpr int kNotRun = -1; // adb could not be started, timed out or was cancelled

    // Runs "adb <args...>" and waits at most nTimeoutMs milliseconds (or until
    // *pbCancel becomes true). Returns adb's exit code, or kNotRun. Standard
    // output (at most 64 KiB) goes to *pstrOutput when given; standard input
    // and standard error are /dev/null.
    // *pbTimedOut (when given) tells whether the time-out ended the call.
    static int Run(const std::vector<std::string>& args, std::string* pstrOutput, int nTimeoutMs,
                   const std::atomic<bool>* pbCancel, bool* pbTimedOut = nullptr);
};
