// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/RecordingBadge.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// Paints a translucent panel with a red dot, the clock text, a level bar and an optional warning
// line, and keeps the widget's fixed size matched to that content. The setters store state and ask
// for a repaint; those that change the text or the number of lines recompute the size first.
// UpdateSize and paintEvent lay out the same row separately from the same constants, so a change
// to the spacing must be made in both.
constexpr int kPad = 6;
constexpr int kDot = 12;
constexpr int kBarWidth = 56;
constexpr int kBarHeight = 8;
const QColor kGround(0, 0, 0, 150);
const QColor kRed(235, 40, 40);
const QColor kWarning(255, 200, 61);

// The level bar follows the ear: -60 dB of full scale and below show empty.
double BarFraction(double fLevel)
{
    // 0.001 is -60 dB, where the formula below reaches 0. Returning here also keeps zero away from
    // log10.
    if (fLevel <= 0.001)
        return 0.0;
    // A level of 0.1 is -20 dB and fills 1 - 20/60, about 0.67 of the bar.
    return std::clamp(1.0 + 20.0 * std::log10(fLevel) / 60.0, 0.0, 1.0);
}
} // namespace

RecordingBadge::RecordingBadge(QWidget* pParent)
    : QWidget(pParent)
    , m_strClock(FormatElapsed(0))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25); // readable from the back of the room
    setFont(f);
    // Comes after setFont, because the size is measured with the widget's font.
    UpdateSize();
}

QString RecordingBadge::FormatElapsed(qint64 llMs)
{
    // Negative times count as zero and part seconds are dropped: 65999 ms gives "01:05", 3725000
    // ms gives "1:02:05".
    const qint64 s = std::max<qint64>(llMs, 0) / 1000;
    if (s >= 3600)
        return QStringLiteral("%1:%2:%3")
            .arg(s / 3600)
            .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
}

void RecordingBadge::SetElapsed(qint64 llMs)
{
    const QString str = FormatElapsed(llMs);
    // Calls within the same second cost no resize or repaint.
    if (str == m_strClock)
        return;
    m_strClock = str;
    UpdateSize();
    update();
}

void RecordingBadge::SetLevel(double fLevel)
{
    m_fLevel = std::clamp(fLevel, 0.0, 1.0);
    update();
}

void RecordingBadge::SetSilenceWarning(bool bOn)
{
    if (bOn == m_bSilent)
        return;
    m_bSilent = bOn;
    UpdateSize();
    update();
}

void RecordingBadge::UpdateSize()
{
    const QFontMetrics fm(font());
    const int nLine = std::max(fm.height(), kDot);
    int w = kPad + kDot + kPad + fm.horizontalAdvance(m_strClock) + kPad + kBarWidth + kPad;
    int h = kPad + nLine + kPad;
    if (m_bSilent) {
        w = std::max(w, kPad + fm.horizontalAdvance(tr("麦克风没有声音")) + kPad);
        // The warning sits directly under the first line, so it adds a line height but no padding.
        h += nLine;
    }
    setFixedSize(w, h);
}

void RecordingBadge::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath ground;
    ground.addRoundedRect(QRectF(rect()), 5, 5);
    p.fillPath(ground, kGround);

    const QFontMetrics fm(font());
    const int nLine = std::max(fm.height(), kDot);
    const int cy = kPad + nLine / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QPoint(kPad + kDot / 2, cy), kDot / 2, kDot / 2);

    int x = kPad + kDot + kPad;
    p.setPen(Qt::white);
    p.drawText(QRect(x, kPad, fm.horizontalAdvance(m_strClock), nLine), Qt::AlignVCenter, m_strClock);
    x += fm.horizontalAdvance(m_strClock) + kPad;

    const QRect bar(x, cy - kBarHeight / 2, kBarWidth, kBarHeight);
    p.fillRect(bar, QColor(255, 255, 255, 60));
    // A level of 0.01 is -40 dB, a third of the bar: 18.67 pixels, rounded to 19. The red colour
    // depends on the raw level, not on this width.
    const int nFill = int(std::lround(BarFraction(m_fLevel) * kBarWidth));
    if (nFill > 0)
        p.fillRect(QRect(bar.left(), bar.top(), nFill, kBarHeight), m_fLevel > 0.9 ? kRed : QColor(90, 220, 110));

    if (m_bSilent) {
        p.setPen(kWarning);
        p.drawText(QRect(kPad, kPad + nLine, width() - 2 * kPad, nLine), Qt::AlignVCenter, tr("麦克风没有声音"));
    }
}
