// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

// Reads pictures off the GUI thread: thumbnails (decoded straight at a small
// size where the format allows, as JPEG does) and full-size pictures. The
// results come back as signals on the loader's thread. Its own pool of one
// worker; Cancel drops what has not started, and the destructor waits for
// the one picture being read, so nothing outlives the loader.
class ThumbnailLoader : public QObject
{
    Q_OBJECT
public:
    // Reads one picture fitted into a box (see Read); called on the worker.
    using Reader = std::function<QImage(const QString& strPath, const QSize& szBox)>;

    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // The function that reads the pictures (Read unless set): requests made
    // from now on use it.
    void SetReader(Reader fnRead) { m_fnRead = std::move(fnRead); }

    // Asks for the thumbnail of strPath that fits in szBox; ThumbnailReady follows.
    void RequestThumbnail(const QString& strPath, const QSize& szBox);
    // Asks for the whole picture, before the thumbnails waiting;
    // PictureReady follows (a null image when it cannot be read).
    void RequestPicture(const QString& strPath);
    // Forgets every request not started yet; answers still under way are dropped.
    void Cancel();
    // Requests not answered yet.
    int Pending() const { return m_nPending; }

    // The reading itself (any thread): the picture fitted into szBox with
    // its shape kept (the whole picture for an empty box); null when the
    // file cannot be read.
    static QImage Read(const QString& strPath, const QSize& szBox);

signals:
    void ThumbnailReady(const QString& strPath, const QImage& image);
    void PictureReady(const QString& strPath, const QImage& image);

private:
    void Enqueue(const QString& strPath, const QSize& szBox, bool bThumbnail, int nPriority);
    void Deliver(int nGeneration, bool bThumbnail, const QString& strPath, const QImage& image);

    Reader m_fnRead = &ThumbnailLoader::Read;
    QThreadPool m_pool;
    // Raised by Cancel: answers of an older generation are dropped.
    std::shared_ptr<std::atomic<int>> m_pGeneration;
    int m_nPending = 0;
};
