// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/ZoomControl.h"

#include "view/IVideoRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoViewWidget.h"

#include <QTimer>

namespace {

// One arrow key press pans the digital zoom by this share of the shown picture.
constexpr int kArrowPanParts = 10;

} // namespace

ZoomControl::ZoomControl(VideoViewWidget* pDisplay, QObject* parent)
    : QObject(parent)
    , m_pDisplay(pDisplay)
    , m_pTimer(new QTimer(this))
{
    connect(m_pTimer, &QTimer::timeout, this, &ZoomControl::OnTick);
}

void ZoomControl::Start(int nDirection)
{
    m_nDirection = nDirection;
    m_clock.start();
    m_pTimer->start(kZoomTickMs);
}

void ZoomControl::Stop()
{
    if (!m_pTimer->isActive())
        return;
    OnTick(); // the time since the last tick still counts
    m_pTimer->stop();
    m_nDirection = 0;
    emit Settled(m_zoom.Zoom(), m_zoom.Centre());
}

void ZoomControl::SetZoom(double dZoom)
{
    m_zoom.SetZoom(dZoom);
    Apply();
}

void ZoomControl::Reset()
{
    Restore(DigitalZoom::kMinZoom, QPointF(0.5, 0.5));
    emit Settled(m_zoom.Zoom(), m_zoom.Centre());
}

void ZoomControl::Restore(double dZoom, const QPointF& ptCentre)
{
    m_pTimer->stop();
    m_nDirection = 0;
    m_zoom.Reset();
    m_zoom.SetZoom(dZoom);
    m_zoom.SetCentre(ptCentre); // inside the picture at this zoom
    Apply();
}

void ZoomControl::OnTick()
{
    m_zoom.Advance(m_nDirection, int(m_clock.restart()));
    Apply();
}

void ZoomControl::OnPanStarted()
{
    m_ptPanStartCentre = m_zoom.Centre();
}

void ZoomControl::OnPanDragged(const QPoint& ptPictureDelta, const QSize& szPicture)
{
    if (!m_zoom.IsZoomed())
        return;
    // The picture follows the mouse: the crop moves the other way.
    m_zoom.SetCentre(m_ptPanStartCentre);
    m_zoom.PanBy(-QPointF(ptPictureDelta), szPicture);
    Apply();
}

void ZoomControl::OnPanEnded()
{
    if (m_zoom.IsZoomed())
        emit Settled(m_zoom.Zoom(), m_zoom.Centre());
}

bool ZoomControl::HandleKey(int nKey, const QSize& szPicture)
{
    if (!m_zoom.IsZoomed())
        return false;
    const VideoRenderWidget* pRenderWidget = m_pDisplay->GetRenderWidget();
    const QSize szShown = pRenderWidget->size();
    QPoint ptStep;
    switch (nKey) {
    case Qt::Key_0:
        Reset();
        return true;
    case Qt::Key_Left:
        ptStep = QPoint(-szShown.width() / kArrowPanParts, 0);
        break;
    case Qt::Key_Right:
        ptStep = QPoint(szShown.width() / kArrowPanParts, 0);
        break;
    case Qt::Key_Up:
        ptStep = QPoint(0, -szShown.height() / kArrowPanParts);
        break;
    case Qt::Key_Down:
        ptStep = QPoint(0, szShown.height() / kArrowPanParts);
        break;
    default:
        return false;
    }
    // The arrow says where to look on the screen, whatever the turn and mirror.
    m_zoom.PanBy(QPointF(pRenderWidget->MapDeltaToImage(ptStep)), szPicture);
    Apply();
    emit Settled(m_zoom.Zoom(), m_zoom.Centre());
    return true;
}

void ZoomControl::Apply()
{
    m_pDisplay->GetRenderWidget()->GetRender()->SetCrop(m_zoom.CropFraction());
    m_pDisplay->SetZoomMark(m_zoom.Zoom());
    if (m_zoom.IsZoomed() != m_bZoomedShown) {
        m_bZoomedShown = m_zoom.IsZoomed();
        emit ZoomedChanged(m_bZoomedShown);
    }
}
