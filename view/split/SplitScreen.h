// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "view/split/SplitComposer.h"

#include <QObject>

class StillPicture;
class VideoViewWidget;

// The split screen: the live picture beside captures, two side by side or
// four in a 2x2 grid, as one picture in place of the camera's. While it is
// on, the camera's pictures go into the live cells and the composed picture
// goes to the display, so remarks, snapshots and recordings take the whole
// split screen as shown. Its remarks are kept apart from the live picture's,
// like any still's. GUI thread only.
class SplitScreen : public QObject
{
    Q_OBJECT
public:
    // The name its remarks are kept under while another picture shows.
    static const QString kSheet;

    SplitScreen(VideoViewWidget* pDisplay, StillPicture* pStill, QObject* parent = nullptr);
    ~SplitScreen() override;

    // Shows the split screen in eKind's layout (the first cell live when it
    // starts), or ends it (Off): the camera's pictures go to the display
    // again, and the caller shows what comes next.
    void SetLayout(SplitLayout::Kind eKind);
    SplitLayout::Kind Kind() const { return m_composer.Layout().GetKind(); }
    bool IsOn() const { return Kind() != SplitLayout::Kind::Off; }
    int CellCount() const { return IsOn() ? m_composer.Layout().CellCount() : 0; }
    // Cell nIndex shows the live picture, or a picture (null: nothing).
    void SetCellLive(int nIndex);
    void SetCellPicture(int nIndex, const QImage& picture);
    bool IsCellLive(int nIndex) const { return m_composer.IsLive(nIndex); }
    // True while a live cell wants the camera's pictures.
    bool WantsLive() const { return IsOn() && m_composer.HasLive(); }
    const QImage& Canvas() const { return m_composer.Canvas(); }

signals:
    void LayoutChanged(SplitLayout::Kind eKind);

private:
    // A camera picture while the split screen is on.
    void OnLive(const QImage& frame, int64_t llCaptureUs);
    void Show(int64_t llCaptureUs = -1);

    VideoViewWidget* m_pDisplay;
    StillPicture* m_pStill;
    SplitComposer m_composer;
};
