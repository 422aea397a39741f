// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/ClassroomPanel.h"

#include "panels/ButtonLook.h"
#include "view/SnapshotCountdown.h"

#include <QPainter>
#include <QPushButton>

// Turns clicks into requests and draws the state it is given. The board, gallery and split buttons
// emit the state that should come next, worked out from the members, without changing their own
// look; the slots then store the state reported back and redraw. The countdown button differs, as
// its click updates the panel itself before the signal goes out. The slots must be told of changes
// made elsewhere too, or the next click starts from an old state.
ClassroomPanel::ClassroomPanel(QWidget* pParent)
    : QWidget(pParent)
{
    m_ui.setupUi(this);
    // Comes after setupUi, since it walks the buttons and icons made there.
    ButtonLook::FadeWhenDisabled(this);
    m_ui.whiteBoardButton->setToolTip(tr("白板：在白纸上书写，再点一次回到摄像头画面"));
    m_ui.blackBoardButton->setToolTip(tr("黑板：在黑底上书写，再点一次回到摄像头画面"));
    m_ui.galleryButton->setToolTip(tr("图库：本次拍的照片，点一张全屏查看并在上面书写"));
    m_ui.splitButton->setToolTip(tr("分屏：实时画面旁边显示照片，两格或四格；在图库里点照片放进格子"));
    m_ui.countdownButton->setToolTip(tr("拍照前倒计时：关、3 秒、5 秒、10 秒"));
    // With the white board on, a click here asks for Off, while a click on the black board button
    // asks for Black, so the boards change over directly.
    connect(m_ui.whiteBoardButton, &QPushButton::clicked, this,
            [this] { emit BlankPageChosen(m_eBlankPage == BlankPage::White ? BlankPage::Off : BlankPage::White); });
    connect(m_ui.blackBoardButton, &QPushButton::clicked, this,
            [this] { emit BlankPageChosen(m_eBlankPage == BlankPage::Black ? BlankPage::Off : BlankPage::Black); });
    connect(m_ui.galleryButton, &QPushButton::clicked, this, [this] { emit GalleryChosen(!m_bGalleryShown); });
    connect(m_ui.splitButton, &QPushButton::clicked, this, [this] { emit SplitChosen(SplitLayout::Next(m_eSplit)); });
    connect(m_ui.countdownButton, &QPushButton::clicked, this, [this] {
        const int nNext = SnapshotCountdown::NextChoice(m_nCountdown);
        // Runs before the signal, so a listener that answers with another ShowCountdown has the
        // last word.
        ShowCountdown(nNext);
        emit CountdownChosen(nNext);
    });
}

void ClassroomPanel::OnBlankPageChanged(BlankPage ePage)
{
    m_eBlankPage = ePage;
    // Both buttons are redrawn each time, because going from one board to the other must also
    // unmark the first.
    ButtonLook::ShowTextButton(m_ui.whiteBoardButton, ButtonLook::IconPath(QStringLiteral("WhiteBoard.png")),
                               ePage == BlankPage::White);
    ButtonLook::ShowTextButton(m_ui.blackBoardButton, ButtonLook::IconPath(QStringLiteral("BlackBoard.png")),
                               ePage == BlankPage::Black);
}

// Emits nothing, so a length can be set from outside without being reported as a choice. 5 shows
// the selected look with the seconds as text, 0 the plain name and normal look.
void ClassroomPanel::ShowCountdown(int nSeconds)
{
    m_nCountdown = nSeconds;
    m_ui.countdownButton->setText(nSeconds > 0 ? tr("%1 秒").arg(nSeconds) : tr("倒计时"));
    ButtonLook::ShowTextButton(m_ui.countdownButton, ButtonLook::IconPath(QStringLiteral("Countdown.png")),
                               nSeconds > 0);
}

void ClassroomPanel::OnGalleryShown(bool bShown)
{
    m_bGalleryShown = bShown;
    ButtonLook::ShowTextButton(m_ui.galleryButton, ButtonLook::IconPath(QStringLiteral("Gallery.png")), bShown);
}

void ClassroomPanel::OnSplitChanged(SplitLayout::Kind eKind)
{
    m_eSplit = eKind;
    // The text names the layout now on, not the one the next click brings; Off shows the button's
    // general name.
    m_ui.splitButton->setText(eKind == SplitLayout::Kind::Two    ? tr("两格")
                              : eKind == SplitLayout::Kind::Four ? tr("四格")
                                                                 : tr("分屏"));
    ButtonLook::ShowTextButton(m_ui.splitButton, ButtonLook::IconPath(QStringLiteral("Split.png")),
                               eKind != SplitLayout::Kind::Off);
}

void ClassroomPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole panel, so it must come before the line, which it would otherwise cover.
    painter.fillRect(rect(), QColor(112, 118, 130));
    // A line over the buttons parts them from the pen options.
    painter.fillRect(QRect(0, 0, width(), 1), QColor(96, 104, 116));
}
