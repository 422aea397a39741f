// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "scanning/PageLook.h"
#include "scanning/PageQuad.h"
#include "scanning/ScanPage.h"

#include <QImage>
#include <QObject>
#include <QThread>

#include <atomic>

// Finds and straightens pages on a worker thread of its own, so that the
// live picture keeps running: Track() looks for the page's outline in a
// picture (the live view's outline), Capture() straightens the page of a
// picture for the scan. The owner's destructor stops and joins the thread.
class PageScanner : public QObject
{
    Q_OBJECT
public:
    // Longer side the tracked pictures are shrunk to first.
    static constexpr int kTrackSize = 960;

    explicit PageScanner(QObject* pParent = nullptr);
    ~PageScanner() override;

    // Looks for the page in the picture unless a look is still under way
    // (then the picture is passed over: the next one will do). Answers with
    // OutlineFound.
    void Track(const QImage& picture);
    // Straightens the picture's page, shown in the given look. Answers with PageCaptured.
    void Capture(const QImage& picture, PageLook eLook);

signals:
    // The outline in the coordinates of the picture given to Track().
    void OutlineFound(const PageQuad& quad, const QSize& pictureSize);
    // The straightened page and the outline it came from.
    void PageCaptured(const ScanPage& page, const PageQuad& quad);

private:
    QThread m_thread;
    QObject* m_pContext = nullptr; // lives on m_thread; its queue runs the jobs
    std::atomic<bool> m_bTracking {false};
};
