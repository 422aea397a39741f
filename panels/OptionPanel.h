// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "ui_OptionPanel.h"

#include <QColor>
#include <QWidget>

class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QSettings;

// The pen panel: pen size index 0…3 and pen colour. Every choice, and the stored
// pen of every tool chosen in the tool panel, is reported on OptionSettingChanged.
class OptionPanel : public QWidget
{
    Q_OBJECT
public:
    // pSettings holds each tool's pen.
    explicit OptionPanel(QSettings* pSettings, QWidget* pParent = nullptr);

    int GetSizeIndex() const { return m_nSizeIndex; }
    QRgb GetColor() const { return m_uColor; }

signals:
    void OptionSettingChanged(int nWidthIndex, QColor& crColor);

public slots:
    // Loads the stored size and colour of the tool behind nOperation (line to
    // text) and reports them; other operations change nothing.
    void OnPenTypeChanged(int nOperation);
    void OnSizeButtonClicked(QAbstractButton* pButton);
    void OnColorButtonClicked(QAbstractButton* pButton);
    void OnMoreColorButtonClicked();

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void SelectSize(int nIndex);
    void SelectColor(QRgb uColor);
    void EmitSetting();
    // The button that stands for a colour: a table colour's own, else "more".
    QPushButton* ColorButton(QRgb uColor) const;

    Ui::OptionPanel m_ui;
    QSettings* m_pSettings;
    QButtonGroup* m_pSizeGroup = nullptr;
    QButtonGroup* m_pColorGroup = nullptr;
    QPushButton* m_aSizeButtons[4] = {};
    QPushButton* m_aColorButtons[4] = {};
    int m_nSizeIndex = -1;
    QRgb m_uColor = 0xFFFFFF;
    // Buttons currently shown selected (null: none).
    QPushButton* m_pShownSize = nullptr;
    QPushButton* m_pShownColor = nullptr;
};
