// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <tuple>

class V4l2Io;

// The vendor extension unit of a UVC camera: found once in the USB
// descriptors behind the node, and written through UVCIOC_CTRL_QUERY. A
// failed write is logged once for each (errno, unit, selector). Not
// thread-safe: its owner serialises the calls (with the node's descriptor).
class UvcExtensionUnit
{
public:
    UvcExtensionUnit(V4l2Io& io, const std::string& strPath);

    // The unit's id, or -1 when the camera has none.
    int Id();
    // One SET_CUR of selector nSelector on the node fd.
    bool Write(int fd, uint8_t nSelector, const uint8_t* pData, uint16_t nLength);

private:
    void LogWriteFailure(int nError, int nUnit, uint8_t nSelector);

    V4l2Io& m_io;
    const std::string& m_strPath;
    int m_nUnitId = -2; // -2: not looked up yet, -1: the camera has no vendor unit
    std::set<std::tuple<int, int, int>> m_loggedFailures;
};
