// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>

#include <cstdint>
#include <mutex>

// The newest picture for an output that runs on a thread of its own (the
// recorder): put on the GUI thread, taken on the output's thread as often as
// it likes. The picture is shared, not copied; whoever holds it reads it
// without a lock, since the pipeline never writes a buffer someone else holds.
class LatestPicture
{
public:
    void Put(const QImage& picture, int64_t llCaptureUs);
    // The newest picture and its capture time (a null image before the first).
    QImage Take(int64_t* pllCaptureUs) const;
    void Clear();

private:
    mutable std::mutex m_mutex;
    QImage m_picture;
    int64_t m_llCaptureUs = -1;
};
