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
    // One new picture queued to PipeWire.
    struct SentPicture
    {
        uint64_t nSequence;  // the buffer's sequence number (its header meta)
        int64_t llCaptureUs; // capture time of its camera picture; -1 unknown
        int64_t llOfferedUs; // when the view offered the composed picture
        int64_t llQueuedUs;  // when it was queued (CaptureClock)
    };
    // New pictures kept between two takes: a minute at 30 a second. Older
    // ones are dropped, so that statistics nobody takes stay small.
    static constexpr size_t kMaxKept = 2048;

    int nSent = 0;    // buffers queued
    int nNewSent = 0; // of them, pictures not sent before
    // The newest new pictures sent, oldest first (at most kMaxKept).
    std::vector<SentPicture> vecNew;
    QString strFormat; // the format a consumer chose ("YUY2"); empty without one
    QSize size;        // and its size

    void AddNew(const SentPicture& picture)
    {
        if (vecNew.size() >= kMaxKept)
            vecNew.erase(vecNew.begin(), vecNew.begin() + kMaxKept / 2);
        vecNew.push_back(picture);
    }
};
