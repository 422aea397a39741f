// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/PictureHandOver.h"

#include "sources/CaptureClock.h"

#include <utility>

// Guards one picture slot with a mutex: Put overwrites it and marks it new, while Take copies it
// out and clears only the mark, so the same picture can be taken again. Put counts a drop when the
// mark is still set.
void PictureHandOver::Put(const QImage& image, int64_t llCaptureUs)
{
    QImage old; // let go of the replaced picture outside the lock
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bNew)
        ++m_nDropped;
    old = std::exchange(m_image, image);
    m_llCaptureUs = llCaptureUs;
    m_llPutUs = CaptureClock::NowUs();
    m_bNew = true;
}

PictureHandOver::Picture PictureHandOver::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Picture picture {m_image, m_llCaptureUs, m_llPutUs, m_bNew};
    m_bNew = false;
    return picture;
}

bool PictureHandOver::HasNew() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bNew;
}

bool PictureHandOver::HasPicture() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_image.isNull();
}

void PictureHandOver::Clear()
{
    // Declared before the lock so that it is destroyed after the unlock; the other way round the
    // pixels could be freed with the mutex held.
    QImage old;
    std::lock_guard<std::mutex> lock(m_mutex);
    old = std::exchange(m_image, QImage());
    m_llCaptureUs = -1;
    m_bNew = false;
}

uint64_t PictureHandOver::Dropped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nDropped;
}
