// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/ProgramFolder.h"

#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

std::string ProgramFolder::Running()
{
    std::vector<char> path(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size() - 1);
    // readlink cuts a long target without an error, so a result that fills the space offered may
    // be incomplete and is refused.
    if (n <= 0 || static_cast<size_t>(n) >= path.size() - 1)
        return std::string();
    // readlink writes no terminating NUL; n alone marks the end.
    std::string strPath(path.data(), static_cast<size_t>(n));
    const size_t slash = strPath.rfind('/');
    if (slash == std::string::npos || strPath[0] != '/')
        return std::string();
    // "/stagora" lives in "/", kept as "" + "/" + file name below.
    return strPath.substr(0, slash);
}

std::string ProgramFolder::Installed(const std::string& strProgramFolder, const char* pszRelative)
{
    if (strProgramFolder.empty() || strProgramFolder[0] != '/')
        return std::string();
    // Worked out on the text alone, without following symbolic links: "/usr/bin" with
    // "share/stagora" gives "/usr/bin/../share/stagora", then "/usr/share/stagora".
    return (std::filesystem::path(strProgramFolder) / ".." / pszRelative).lexically_normal().string();
}
