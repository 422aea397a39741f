// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/ScanPage.h"

#include "scanning/PageCleaner.h"

#include <QTransform>

ScanPage::ScanPage(const QImage& picture)
    : m_shown(picture)
    , m_read(picture)
{
}

ScanPage::ScanPage(const QImage& shown, const QImage& read)
    : m_shown(shown)
    , m_read(read)
{
}

ScanPage ScanPage::FromStraightened(const QImage& straightened, PageLook eLook)
{
    // Tesseract reads grey levels: a third of the memory of the colour page.
    return ScanPage(PageCleaner::Apply(straightened, eLook), straightened.convertToFormat(QImage::Format_Grayscale8));
}

ScanPage ScanPage::Turned() const
{
    const QTransform quarter = QTransform().rotate(90);
    // A page read as shown stays one picture.
    if (m_read.cacheKey() == m_shown.cacheKey())
        return ScanPage(m_shown.transformed(quarter));
    return ScanPage(m_shown.transformed(quarter), m_read.transformed(quarter));
}
