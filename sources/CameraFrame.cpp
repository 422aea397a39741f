// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/CameraFrame.h"

// Views a camera's buffer as a QImage, with the size check done in 64 bits because width times
// four times height can overflow an int.
QImage CameraFrame::Wrap(unsigned char* pBuffer, int nSize, int nWidth, int nHeight)
{
    if (!pBuffer || nWidth <= 0 || nHeight <= 0 || nSize <= 0)
        return QImage();
    const qint64 llRow = qint64(nWidth) * 4;
    if (llRow * nHeight > nSize)
        return QImage();
    return QImage(pBuffer, nWidth, nHeight, qsizetype(llRow), QImage::Format_ARGB32);
}
