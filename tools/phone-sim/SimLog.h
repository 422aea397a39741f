// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <string>

// One line to standard output per event, flushed at once so that a program
// reading the simulator's output sees it immediately. Safe from any thread.
class SimLog
{
public:
    static void Line(const std::string& strLine);
};
