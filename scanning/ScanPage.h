// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "scanning/PageLook.h"

#include <QImage>
#include <QMetaType>

// One page of a scan: the picture the PDF shows and the picture Tesseract
// reads for the text laid over it, of the same size. A straightened page is
// read as the camera saw it and shown in the look chosen: the clean-up for
// print evens the paper but thins the strokes of small print, which then
// reads worse.
class ScanPage
{
public:
    ScanPage() = default;
    // A page read as it is shown.
    ScanPage(const QImage& picture); // NOLINT(google-explicit-constructor): a picture is a page
    ScanPage(const QImage& shown, const QImage& read);
    // The straightened page, shown in eLook and read in grey.
    static ScanPage FromStraightened(const QImage& straightened, PageLook eLook);

    const QImage& Shown() const { return m_shown; }
    const QImage& Read() const { return m_read; }
    bool IsNull() const { return m_shown.isNull() || m_read.isNull(); }
    // The page turned a quarter clockwise.
    ScanPage Turned() const;

private:
    QImage m_shown;
    QImage m_read;
};

Q_DECLARE_METATYPE(ScanPage)
