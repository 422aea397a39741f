// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/PresenterStrip.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPointer>
#include <QPushButton>

namespace {
// Builds a column of buttons that mirror other buttons. AddButton pairs a new button with its
// target and grows the strip, and Sync copies icon, tooltip and enabled state from the targets.
// Nothing here listens for changes made to a target elsewhere, so Sync must be called after them.
constexpr int kGap = 4;
} // namespace

PresenterStrip::PresenterStrip(QWidget* pParent)
    : QWidget(pParent)
{
    setFixedWidth(kButtonSize + 2 * kGap);
}

void PresenterStrip::AddButton(QAbstractButton* pTarget)
{
    if (!pTarget)
        return;
    auto* pButton = new QPushButton(this);
    pButton->setObjectName(pTarget->objectName() + QStringLiteral("Strip"));
    pButton->setFlat(true);
    pButton->setFocusPolicy(Qt::NoFocus);
    pButton->setFixedSize(kButtonSize, kButtonSize);
    pButton->setIconSize(QSize(kIconSize, kIconSize));
    // With a gap of 4 and buttons of 44, the first stands at y = 4, the second at 52, and two make
    // the strip 100 high.
    pButton->move(kGap, kGap + m_buttons.size() * (kButtonSize + kGap));
    QPointer<QAbstractButton> target(pTarget);
    connect(pButton, &QPushButton::clicked, this, [this, target] {
        if (target)
            target->click();
        Sync();
    });
    m_buttons.push_back({pButton, pTarget});
    setFixedHeight(kGap + m_buttons.size() * (kButtonSize + kGap));
    Sync();
}

void PresenterStrip::Sync()
{
    for (const Pair& pair : m_buttons) {
        pair.pButton->setIcon(pair.pTarget->icon());
        pair.pButton->setToolTip(pair.pTarget->toolTip());
        pair.pButton->setEnabled(pair.pTarget->isEnabled());
    }
}

void PresenterStrip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(98, 104, 116, 230));
}
