// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "annotation/RemarkLayer.h"

#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>

class VideoViewWidget;

// A picture shown in place of the camera's (a blank page, a capture, the
// split screen), with remarks of its own: the remarks drawn over the live
// picture are put aside while it shows and come back with the live picture.
// Snapshots and recordings take a still like any picture, since it goes
// through the same display. GUI thread only.
class StillPicture
{
public:
    explicit StillPicture(VideoViewWidget* pDisplay);

    // Shows image instead of the live picture. Remarks drawn over a still
    // named strSheet are kept when it goes and come back when a still of that
    // name and size is shown again; an unnamed still starts with none and
    // its remarks go with it. Showing the same name again only replaces the
    // picture (the split screen's next composition), keeping its remarks.
    // llCaptureUs: when the picture was taken (-1: now).
    void Show(const QImage& image, const QString& strSheet = QString(), int64_t llCaptureUs = -1);
    // The live picture again, as it was last shown, with its remarks; the
    // caller pumps the camera's next picture. Nothing when none is shown.
    void ShowLive();
    bool IsShown() const { return m_bShown; }
    // Name of the still shown (empty when unnamed or live).
    const QString& SheetName() const { return m_strSheet; }
    // Drops the remarks kept under strSheet.
    void ForgetSheet(const QString& strSheet);

private:
    // Keeps the remarks of the still shown under its name (if it has one).
    void PutAsideStill();

    VideoViewWidget* m_pDisplay;
    bool m_bShown = false;
    QString m_strSheet;
    QImage m_imgLive;
    QSize m_szLive; // the live picture's full size
    RemarkLayer::Sheet m_liveSheet;
    QMap<QString, RemarkLayer::Sheet> m_sheets;
};
