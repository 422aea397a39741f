// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

// What the virtual camera's stream sent over a while.
struct StreamStatistics
{
    int nSent = 0;    // buffers queued
    int nNewSent = 0; // of them, pictures not sent before
    // Capture time to queued buffer of each new picture, microseconds.
    std::vector<int64_t> vecDelayUs;
    QString strFormat; // the format a consumer chose ("YUY2"); empty without one
    QSize size;        // and its size
};
