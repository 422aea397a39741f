// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/PageScanner.h"

#include "scanning/PageFinder.h"
#include "scanning/PageStraightener.h"

#include <QMetaObject>

// Runs page finding and straightening as jobs queued on a context object that lives on a worker
// thread, so callers return at once and the jobs run one after another. Results leave as signals
// emitted from that thread; a receiver on another thread gets them through its own event queue by
// default, which needs the types they carry to be registered.
PageScanner::PageScanner(QObject* pParent)
    : QObject(pParent)
{
    qRegisterMetaType<PageQuad>();
    qRegisterMetaType<ScanPage>();
    m_thread.setObjectName(QStringLiteral("PageScanner"));
    m_pContext = new QObject;
    m_pContext->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_pContext, &QObject::deleteLater);
    m_thread.start();
}

PageScanner::~PageScanner()
{
    // Each job is one picture's work (a fraction of a second): the thread
    // ends after the job under way.
    m_thread.quit();
    m_thread.wait();
}

void PageScanner::Track(const QImage& picture)
{
    // The exchange tests and sets the flag in one step, so at most one look is queued or running;
    // a null picture returns before the flag is touched.
    if (picture.isNull() || m_bTracking.exchange(true))
        return;
    QMetaObject::invokeMethod(m_pContext, [this, picture] {
        const double dScale =
            std::min(1.0, static_cast<double>(kTrackSize) / std::max(picture.width(), picture.height()));
        const QImage small =
            dScale < 1.0 ? picture.scaled(picture.size() * dScale, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                         : picture;
        const PageQuad quad = PageFinder::Find(small);
        // A 1920 x 1080 picture is searched as 960 x 540, so its corners are doubled on the way
        // back.
        const double dBack = static_cast<double>(picture.width()) / small.width();
        m_bTracking = false;
        emit OutlineFound(quad.Scaled(dBack), picture.size());
    });
}

void PageScanner::Capture(const QImage& picture, PageLook eLook)
{
    if (picture.isNull())
        return;
    QMetaObject::invokeMethod(m_pContext, [this, picture, eLook] {
        const PageQuad quad = PageFinder::Find(picture);
        emit PageCaptured(ScanPage::FromStraightened(PageStraightener::Straighten(picture, quad), eLook), quad);
    });
}
