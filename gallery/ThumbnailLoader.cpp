// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "gallery/ThumbnailLoader.h"

#include <QImageReader>
#include <QPointer>

// Reads pictures on a single worker thread and hands each result back through a queued call.
// Enqueue notes the current generation; the worker compares it before reading and Deliver again
// before emitting, so Cancel silences waiting and finished reads by raising one number. m_nPending
// is a plain int, so requests and Cancel belong on the loader's thread.
ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent)
    , m_pGeneration(std::make_shared<std::atomic<int>>(0))
{
    // One reader: the disk is read in order, and the GUI keeps the other core.
    m_pool.setMaxThreadCount(1);
}

ThumbnailLoader::~ThumbnailLoader()
{
    // Empties the queue first, so the wait covers only the read already running.
    Cancel();
    m_pool.waitForDone();
}

QImage ThumbnailLoader::Read(const QString& strPath, const QSize& szBox)
{
    QImageReader reader(strPath);
    reader.setAutoTransform(true);
    const QSize szFull = reader.size();
    // Smaller pictures are not enlarged. A 4000 x 10 picture in a 144 x 108 box scales to 144 x 0,
    // which expandedTo lifts to 144 x 1.
    if (!szBox.isEmpty() && szFull.isValid() && (szFull.width() > szBox.width() || szFull.height() > szBox.height()))
        reader.setScaledSize(szFull.scaled(szBox, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return image;
    // Still needed after the scaled read: size() ignores rotation, so a 4000 x 3000 photo stored
    // sideways is decoded at 144 x 108, turned to 108 x 144 and fitted here to 81 x 108. It also
    // covers formats that give no size beforehand.
    if (!szBox.isEmpty() && (image.width() > szBox.width() || image.height() > szBox.height()))
        image = image.scaled(szBox, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_ARGB32);
}

void ThumbnailLoader::RequestThumbnail(const QString& strPath, const QSize& szBox)
{
    Enqueue(strPath, szBox, true, 0);
}

void ThumbnailLoader::RequestPicture(const QString& strPath)
{
    // Before the thumbnails waiting: the user is looking at it.
    Enqueue(strPath, QSize(), false, 1);
}

void ThumbnailLoader::Enqueue(const QString& strPath, const QSize& szBox, bool bThumbnail, int nPriority)
{
    ++m_nPending;
    const int nGeneration = *m_pGeneration;
    auto pGeneration = m_pGeneration;
    QPointer<ThumbnailLoader> pSelf(this);
    // The job takes its own copy, so a later SetReader does not touch requests already made.
    const Reader fnRead = m_fnRead;
    m_pool.start(
        [=] {
            if (*pGeneration != nGeneration)
                return;
            const QImage image = fnRead(strPath, szBox);
            QMetaObject::invokeMethod(
                pSelf,
                [=] {
                    if (pSelf)
                        pSelf->Deliver(nGeneration, bThumbnail, strPath, image);
                },
                Qt::QueuedConnection);
        },
        nPriority);
}

void ThumbnailLoader::Cancel()
{
    ++*m_pGeneration;
    m_pool.clear();
    m_nPending = 0;
}

void ThumbnailLoader::Deliver(int nGeneration, bool bThumbnail, const QString& strPath, const QImage& image)
{
    // Returns before the count is lowered: Cancel has already set it to 0, and it may now count
    // newer requests.
    if (nGeneration != *m_pGeneration)
        return;
    m_nPending = qMax(0, m_nPending - 1);
    if (bThumbnail)
        emit ThumbnailReady(strPath, image);
    else
        emit PictureReady(strPath, image);
}
