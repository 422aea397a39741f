// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "tools/phone-sim/SimLog.h"

#include <cstdio>
#include <mutex>

// Writes the text, its newline and the flush under one lock, so lines from two threads cannot run
// together.
void SimLog::Line(const std::string& strLine)
{
    static std::mutex s_lock;
    std::lock_guard<std::mutex> lock(s_lock);
    std::fputs(strLine.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
