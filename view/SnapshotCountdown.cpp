// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/SnapshotCountdown.h"

#include "view/SettingValues.h"

#include <QLabel>
#include <QSettings>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace {
// Counts seconds down in a label over the host widget and then emits Finished. Start loads the
// stored length, shows the first figure and starts the timer; OnTick lowers m_nRemaining and, at
// zero, goes through Cancel before it signals. A length of 0 skips the timer and signals from
// within Start, so receivers must be connected before that call.
constexpr int kFigureSize = 160;
}

SnapshotCountdown::SnapshotCountdown(QWidget* pHost, QSettings* pSettings, QObject* parent)
    : QObject(parent)
    , m_pHost(pHost)
    , m_pSettings(pSettings)
{
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(kTickMs);
    connect(m_pTimer, &QTimer::timeout, this, &SnapshotCountdown::OnTick);

    // The label is a child of the host, which deletes it and to which its position is relative.
    m_pFigure = new QLabel(pHost);
    m_pFigure->setObjectName(QStringLiteral("countdownFigure"));
    m_pFigure->setAlignment(Qt::AlignCenter);
    m_pFigure->setFixedSize(kFigureSize, kFigureSize);
    // Mouse events pass through to the widget below, so the figure does not block the middle of
    // the picture.
    m_pFigure->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The radius of 80 is half of kFigureSize and makes the square a circle; change both together.
    m_pFigure->setStyleSheet(
        QStringLiteral("QLabel#countdownFigure { color: rgb(255, 255, 255); background-color: rgba(0, 0, 0, 150);"
                       " border-radius: 80px; font-size: 96px; font-weight: bold; }"));
    m_pFigure->hide();
}

int SnapshotCountdown::Seconds() const
{
    const int nSeconds = int(SettingValues::ReadNumber(m_pSettings, "Setting", "SnapshotCountdown", 0, 0, 3600));
    // The range keeps the value within int; the lookup then admits only offered lengths, so a
    // stored 7 still becomes 0.
    return std::find(std::begin(kChoices), std::end(kChoices), nSeconds) != std::end(kChoices) ? nSeconds : 0;
}

void SnapshotCountdown::SetSeconds(int nSeconds)
{
    if (!m_pSettings)
        return;
    m_pSettings->beginGroup(QStringLiteral("Setting"));
    m_pSettings->setValue(QStringLiteral("SnapshotCountdown"), nSeconds);
    m_pSettings->endGroup();
}

int SnapshotCountdown::NextChoice(int nSeconds)
{
    const int* pAt = std::find(std::begin(kChoices), std::end(kChoices), nSeconds);
    // After 3 comes 5; the last choice, 10, and an unknown 7 both lead back to 0.
    if (pAt == std::end(kChoices) || pAt + 1 == std::end(kChoices))
        return kChoices[0];
    return *(pAt + 1);
}

void SnapshotCountdown::Start()
{
    m_nRemaining = Seconds();
    if (m_nRemaining <= 0) {
        emit Finished();
        return;
    }
    ShowFigure();
    m_pTimer->start();
    emit Ticked(m_nRemaining);
}

void SnapshotCountdown::Cancel()
{
    m_pTimer->stop();
    m_nRemaining = 0;
    m_pFigure->hide();
}

bool SnapshotCountdown::IsRunning() const
{
    return m_pTimer->isActive();
}

void SnapshotCountdown::OnTick()
{
    // With a length of 3, Start shows 3, two ticks show 2 and 1, and the third ends the countdown;
    // 0 is not shown.
    if (--m_nRemaining > 0) {
        ShowFigure();
        emit Ticked(m_nRemaining);
        return;
    }
    Cancel();
    // Hidden before the picture is taken; it is a widget over the picture in
    // any case, so the file would not show it.
    emit Finished();
}

void SnapshotCountdown::ShowFigure()
{
    m_pFigure->setText(QString::number(m_nRemaining));
    Place();
    m_pFigure->show();
    m_pFigure->raise();
}

void SnapshotCountdown::Place()
{
    m_pFigure->move((m_pHost->width() - m_pFigure->width()) / 2, (m_pHost->height() - m_pFigure->height()) / 2);
}
