// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QVector>
#include <QWidget>

class QAbstractButton;
class QPushButton;

// The slim column of tool buttons shown at the left edge of the screen in
// full-screen presenting. It holds no tools of its own: each of its buttons
// stands for a button of the window's panels (which are hidden then), shows
// that button's picture, tooltip and greyed state, and a click on it clicks
// that button, so it does exactly what the panel button does.
class PresenterStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kButtonSize = 44;
    static constexpr int kIconSize = 28;

    explicit PresenterStrip(QWidget* pParent = nullptr);

    // Adds a button standing for pTarget (ignored when null).
    void AddButton(QAbstractButton* pTarget);
    // Takes over the pictures, tooltips and greyed states of the targets.
    void Sync();
    int ButtonCount() const { return m_buttons.size(); }
    QPushButton* ButtonAt(int i) const { return m_buttons.value(i).pButton; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    struct Pair
    {
        QPushButton* pButton;
        QAbstractButton* pTarget;
    };
    QVector<Pair> m_buttons;
};
