// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <string>

// Where the running program lies, and where an installed program finds its
// own files: a program in <prefix>/bin has them in <prefix>/share/stagora
// (data) and <prefix>/lib/stagora (plug-ins). The build folder and a
// portable copy keep them in the program's own folder.
class ProgramFolder
{
public:
    // Folder holding the running program (from /proc/self/exe), without a
    // trailing slash; empty when it cannot be found.
    static std::string Running();
    // <prefix>/<pszRelative> for a program in strProgramFolder, taken to be
    // <prefix>/bin (STAGORA_DATA_DIR, STAGORA_PLUGIN_DIR); empty when
    // strProgramFolder is not absolute. Whether it exists is not asked.
    static std::string Installed(const std::string& strProgramFolder, const char* pszRelative);
};
