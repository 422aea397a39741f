// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/TimelapseBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TimelapseBar::TimelapseBar(QWidget* pHost)
    : QWidget(pHost)
    , m_pStart(new QPushButton(tr("延时摄影"), this))
    , m_pStatus(new QLabel(this))
    , m_pStop(new QPushButton(tr("停止"), this))
{
    setObjectName(QStringLiteral("timelapseBar"));
    m_pStart->setObjectName(QStringLiteral("timelapseButton"));
    m_pStart->setToolTip(tr("每隔一段时间拍一张图片，最后合成视频"));
    m_pStop->setObjectName(QStringLiteral("timelapseStopButton"));
    // A click on the bar leaves the keyboard focus where it was, so key presses keep going to the
    // same widget.
    for (QPushButton* pButton : {m_pStart, m_pStop})
        pButton->setFocusPolicy(Qt::NoFocus);
    // Without this attribute, a QWidget subclass does not draw the background its style sheet
    // sets.
    setAttribute(Qt::WA_StyledBackground);
    // Dark behind white text, so that it reads on a light page too.
    setStyleSheet(QStringLiteral("#timelapseBar { background-color: rgba(32, 36, 44, 190); border-radius: 6px; }"
                                 "QLabel { color: white; font-weight: bold; }"
                                 "QPushButton { color: white; background-color: rgba(67, 195, 234, 200); border: none;"
                                 " border-radius: 4px; padding: 4px 10px; }"
                                 "QPushButton:hover { background-color: rgb(67, 195, 234); }"));
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(6, 4, 6, 4);
    pLayout->setSpacing(8);
    pLayout->addWidget(m_pStart);
    pLayout->addWidget(m_pStatus);
    pLayout->addWidget(m_pStop);
    // Clicks are passed on as signals and change nothing here; the bar waits for SetRunning to
    // show the new state.
    connect(m_pStart, &QPushButton::clicked, this, &TimelapseBar::StartRequested);
    connect(m_pStop, &QPushButton::clicked, this, &TimelapseBar::StopRequested);
    // The bar gets the host's mouse and resize events through eventFilter. The host must not be
    // null, as Place also uses it as the parent.
    pHost->installEventFilter(this);
    SetRunning(false);
}

QString TimelapseBar::FormatTime(qint64 llMs)
{
    // Negative times count as 0 and part seconds are dropped. 65900 ms gives 65 s and "01:05";
    // 3725000 ms gives 3725 s and "1:02:05", with the hours not padded.
    const qint64 s = qMax<qint64>(llMs, 0) / 1000;
    const QString strMinutes =
        QStringLiteral("%1:%2").arg(s / 60 % 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    return s >= 3600 ? QStringLiteral("%1:%2").arg(s / 3600).arg(strMinutes) : strMinutes;
}

QString TimelapseBar::StatusText() const
{
    return m_pStatus->text();
}

void TimelapseBar::SetRunning(bool bRunning)
{
    // Set before UpdateText, which returns at once while m_bRunning is false. The count, gap note
    // and remaining time start afresh, so nothing of the previous run shows.
    m_bRunning = bRunning;
    m_bInGap = false;
    m_nCount = 0;
    m_llRemainingMs = -1;
    m_pStart->setVisible(!bRunning);
    m_pStatus->setVisible(bRunning);
    m_pStop->setVisible(bRunning);
    // Undoes the disabling by ShowWriting, so that the next run can be stopped.
    m_pStop->setEnabled(true);
    UpdateText();
    setVisible(bRunning || m_bHovered);
    // Comes after the visibility changes, because hidden children take no room in the layout and
    // the bar's size depends on them.
    Place();
}

void TimelapseBar::ShowProgress(int nCount, qint64 llRemainingMs)
{
    m_nCount = nCount;
    // A negative value means that no end is known; UpdateText then leaves out the remaining time.
    m_llRemainingMs = llRemainingMs;
    UpdateText();
}

void TimelapseBar::ShowGap(bool bInGap)
{
    m_bInGap = bInGap;
    UpdateText();
}

void TimelapseBar::ShowWriting()
{
    m_pStop->setEnabled(false);
    // Written straight to the label, so a later ShowProgress or ShowGap replaces it with the usual
    // text.
    m_pStatus->setText(tr("延时摄影：%1 张，正在生成视频…").arg(m_nCount));
    Place();
}

void TimelapseBar::UpdateText()
{
    if (!m_bRunning)
        return;
    // 12 pictures with 65000 ms left read "延时摄影：12 张，剩余 01:05"; with -1 only the count is shown.
    QString strText = m_llRemainingMs < 0
                          ? tr("延时摄影：%1 张").arg(m_nCount)
                          : tr("延时摄影：%1 张，剩余 %2").arg(m_nCount).arg(FormatTime(m_llRemainingMs));
    if (m_bInGap)
        strText += tr("（等待摄像头）");
    m_pStatus->setText(strText);
    Place();
}

bool TimelapseBar::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pWatched == parent()) {
        switch (pEvent->type()) {
        case QEvent::Enter:
            m_bHovered = true;
            setVisible(true);
            Place();
            break;
        case QEvent::Leave:
            m_bHovered = false;
            // A running time-lapse stays visible when the mouse leaves; the start button
            // disappears.
            setVisible(m_bRunning);
            break;
        case QEvent::Resize:
            Place();
            break;
        default:
            break;
        }
    }
    // The events are only observed: the base class returns false, so the host still handles them
    // itself.
    return QWidget::eventFilter(pWatched, pEvent);
}

void TimelapseBar::Place()
{
    // The size is settled first because the position depends on it: a bar 30 high on a host 480
    // high goes to y = 480 - 30 - 10 = 440.
    adjustSize();
    move(kMargin, parentWidget()->height() - height() - kMargin);
    // Keeps the bar above other children of the host that overlap it.
    raise();
}
