// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>

#include <cstdint>
#include <mutex>

// The one-slot hand-over between the thread that composes pictures and the
// thread that sends them: a new picture replaces the one waiting (the newest
// wins), so the sender never falls behind and holds at most one picture. The
// picture is shared, not copied (QImage's pixels are reference-counted; the
// composer writes a fresh buffer while a reference is held here).
// Thread-safe.
class PictureHandOver
{
public:
    struct Picture
    {
        QImage image;
        int64_t llCaptureUs = -1; // CaptureClock microseconds; -1 unknown
        int64_t llPutUs = -1;     // when the view handed it over
        bool bNew = false;        // not handed to Take before
    };

    // Offers a picture; one still waiting is dropped.
    void Put(const QImage& image, int64_t llCaptureUs);
    // The newest picture, kept for sending again (a still picture keeps
    // being sent); bNew tells whether it arrived since the last Take.
    // A null image before the first Put and after Clear.
    Picture Take();
    // Whether a picture arrived since the last Take.
    bool HasNew() const;
    // Whether there is a picture to send at all.
    bool HasPicture() const;
    void Clear();
    // Pictures replaced before they were taken.
    uint64_t Dropped() const;

private:
    mutable std::mutex m_mutex;
    QImage m_image;
    int64_t m_llCaptureUs = -1;
    int64_t m_llPutUs = -1;
    bool m_bNew = false;
    uint64_t m_nDropped = 0;
};
