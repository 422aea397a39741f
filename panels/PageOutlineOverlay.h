// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "scanning/PageQuad.h"

#include <QSize>
#include <QWidget>

// The page's outline drawn over the live picture while scanning: a child of
// the widget that shows the picture, as large as it, transparent to the
// mouse. The outline is given in the coordinates of the picture the widget
// shows in full.
class PageOutlineOverlay : public QWidget
{
    Q_OBJECT
public:
    explicit PageOutlineOverlay(QWidget* pPicture);

    void SetOutline(const PageQuad& quad, const QSize& pictureSize);
    void ClearOutline();
    const PageQuad& Outline() const { return m_quad; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    PageQuad m_quad;
    QSize m_pictureSize;
};
