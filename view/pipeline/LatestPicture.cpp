// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/pipeline/LatestPicture.h"

void LatestPicture::Put(const QImage& picture, int64_t llCaptureUs)
{
    // The old picture is released outside the lock.
    QImage old;
    std::lock_guard<std::mutex> lock(m_mutex);
    old = std::move(m_picture);
    m_picture = picture;
    m_llCaptureUs = llCaptureUs;
}

QImage LatestPicture::Take(int64_t* pllCaptureUs) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pllCaptureUs)
        *pllCaptureUs = m_llCaptureUs;
    return m_picture;
}

void LatestPicture::Clear()
{
    Put(QImage(), -1);
}
