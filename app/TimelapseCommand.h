// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "timelapse/TimelapseRun.h"

#include <QString>

#include <cstdio>

class CommandLine;
class IDeviceMgr;

// stagora --timelapse FILE --every SECONDS --for SECONDS [--device N]: a
// time-lapse without a window from a camera of its own. The pictures go into
// FILE's folder NAME-pictures, the video into FILE; a camera unplugged on the
// way is waited for, and the gap is reported on stderr and in gaps.txt.
// Needs a running event loop's thread (it runs one itself).
class TimelapseCommand
{
public:
    explicit TimelapseCommand(IDeviceMgr& mgr);

    // The plan the command line asks for (the folder chosen by the file).
    static TimelapsePlan PlanFor(const CommandLine& cmd);
    // Runs the time-lapse; returns the exit code: 0 with the video written,
    // 1 with the reason on pErr otherwise. The QuitSignals of the process
    // (Ctrl+C) end it early, with the video of what was taken.
    int Run(const CommandLine& cmd, std::FILE* pOut, std::FILE* pErr);

    // Why a finished run failed, in English.
    static QString FailureText(const TimelapseRun& run);

private:
    IDeviceMgr& m_mgr;
};
