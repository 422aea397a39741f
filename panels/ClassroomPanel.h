// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "view/BlankPage.h"
#include "view/split/SplitLayout.h"

#include "ui_ClassroomPanel.h"

#include <QWidget>

// The classroom buttons under the pen options: the white and the black
// board (a second click goes back to the camera), the gallery strip shown or
// hidden, the split screen (each click the next layout: two pictures, four,
// off), and the countdown before
// a snapshot (each click the next length: off, 3, 5, 10 seconds). The panel
// only shows the state it is told and reports the clicks.
class ClassroomPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ClassroomPanel(QWidget* pParent = nullptr);

signals:
    // The board to show now (Off: the camera).
    void BlankPageChosen(BlankPage ePage);
    // The gallery strip should be shown (true) or hidden.
    void GalleryChosen(bool bShown);
    // The split screen layout chosen.
    void SplitChosen(SplitLayout::Kind eKind);
    // The countdown length chosen, in seconds (0: none).
    void CountdownChosen(int nSeconds);

public slots:
    void OnBlankPageChanged(BlankPage ePage);
    void ShowCountdown(int nSeconds);
    void OnGalleryShown(bool bShown);
    void OnSplitChanged(SplitLayout::Kind eKind);

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    Ui::ClassroomPanel m_ui;
    BlankPage m_eBlankPage = BlankPage::Off;
    int m_nCountdown = 0;
    bool m_bGalleryShown = false;
    SplitLayout::Kind m_eSplit = SplitLayout::Kind::Off;
};
