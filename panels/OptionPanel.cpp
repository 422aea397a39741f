// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/OptionPanel.h"

#include "annotation/RemarkLayer.h"
#include "panels/ButtonLook.h"
#include "view/PenSettings.h"

#include <QButtonGroup>
#include <QColorDialog>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor kBackground(112, 118, 130);

// The tables here run parallel to m_aSizeButtons and m_aColorButtons: index 0 of the colours is
// blue in the picture, the value and the button alike. A change of order has to be made in all of
// them.
const char* const kSizeIcons[4] = {"Line1.png", "Line2.png", "Line3.png", "Line4.png"};
const char* const kColorIcons[4] = {"Blue.png", "Red.png", "Yellow.png", "Black.png"};
const QRgb kColors[4] = {qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(255, 255, 0), qRgb(0, 0, 0)};

} // namespace

OptionPanel::OptionPanel(QSettings* pSettings, QWidget* pParent)
    : QWidget(pParent)
    , m_pSettings(pSettings)
{
    m_ui.setupUi(this);
    ButtonLook::FadeWhenDisabled(this);
    m_aSizeButtons[0] = m_ui.sizeWidth1;
    m_aSizeButtons[1] = m_ui.sizeWidth2;
    m_aSizeButtons[2] = m_ui.sizeWidth3;
    m_aSizeButtons[3] = m_ui.sizeWidth4;
    m_aColorButtons[0] = m_ui.blueButton;
    m_aColorButtons[1] = m_ui.redButton;
    m_aColorButtons[2] = m_ui.yellowButton;
    m_aColorButtons[3] = m_ui.blackButton;

    // The form does not make the buttons checkable, so the groups serve to gather four clicks into
    // one signal that carries the button. Which one looks selected is decided by SelectSize and
    // SelectColor.
    m_pSizeGroup = new QButtonGroup(this);
    m_pColorGroup = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        m_pSizeGroup->addButton(m_aSizeButtons[i]);
        m_pColorGroup->addButton(m_aColorButtons[i]);
    }
    // Qt 5 has a second buttonClicked that passes an int, so the overload must be named.
    connect(m_pSizeGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &OptionPanel::OnSizeButtonClicked);
    connect(m_pColorGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &OptionPanel::OnColorButtonClicked);
    connect(m_ui.moreButton, &QPushButton::clicked, this, &OptionPanel::OnMoreColorButtonClicked);

    // Start from the text pen; nothing is shown selected until a tool is chosen.
    const PenSettings::Pen pen = PenSettings::Read(m_pSettings, RemarkLayer::OpText, {0, 0xFF0000FFu});
    // The fields are set directly because SelectSize and SelectColor would highlight a button. No
    // signal is sent either, but the getters already return these values.
    m_nSizeIndex = pen.nSizeIndex;
    m_uColor = pen.uColor;
}

void OptionPanel::OnPenTypeChanged(int nOperation)
{
    // An operation without a settings group has no pen of its own, so the current selection stays
    // and nothing is reported.
    if (PenSettings::Group(nOperation).isEmpty())
        return;
    const PenSettings::Pen pen = PenSettings::Read(m_pSettings, nOperation, {1, 0});
    // Both values are selected before the single emit, so a receiver never sees the new size with
    // the old colour.
    SelectSize(pen.nSizeIndex);
    SelectColor(pen.uColor);
    EmitSetting();
}

void OptionPanel::OnSizeButtonClicked(QAbstractButton* pButton)
{
    for (int i = 0; i < 4; ++i) {
        // Buttons are matched by object name, so the names given in the form must stay distinct. A
        // null button matches nothing and is ignored.
        if (pButton && m_aSizeButtons[i]->objectName() == pButton->objectName()) {
            SelectSize(i);
            EmitSetting();
            return;
        }
    }
}

void OptionPanel::OnColorButtonClicked(QAbstractButton* pButton)
{
    for (int i = 0; i < 4; ++i) {
        if (pButton && m_aColorButtons[i]->objectName() == pButton->objectName()) {
            SelectColor(QColor(kColors[i]).rgb());
            EmitSetting();
            return;
        }
    }
}

void OptionPanel::OnMoreColorButtonClicked()
{
    QColorDialog dialog(Qt::white);
    dialog.setStyleSheet(QStringLiteral("QPushButton{text-align: center;}"));
    // A cancelled dialog keeps the current colour.
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QColor crChosen = dialog.selectedColor();
    if (!crChosen.isValid())
        return;
    // A colour picked in the dialog that equals a table colour highlights that button: pure red
    // selects the red one, not "more".
    SelectColor(crChosen.rgb());
    EmitSetting();
}

void OptionPanel::SelectSize(int nIndex)
{
    // Stored before the early return and without a range check: an index outside 0 to 3 is kept
    // and reported, but no button is highlighted.
    m_nSizeIndex = nIndex;
    QPushButton* pTarget = (nIndex >= 0 && nIndex < 4) ? m_aSizeButtons[nIndex] : nullptr;
    if (pTarget == m_pShownSize)
        return;
    // Going from size 1 to size 2 gives button 1 its normal picture at i = 1 and button 2 its
    // selected one at i = 2. With nothing shown before, only the second step happens.
    for (int i = 0; i < 4; ++i) {
        if (m_aSizeButtons[i] == m_pShownSize)
            ButtonLook::ShowIcon(m_pShownSize, ButtonLook::IconPath(QLatin1String(kSizeIcons[i])), false);
        if (m_aSizeButtons[i] == pTarget)
            ButtonLook::ShowIcon(pTarget, ButtonLook::IconPath(QLatin1String(kSizeIcons[i])), true);
    }
    m_pShownSize = pTarget;
}

void OptionPanel::SelectColor(QRgb uColor)
{
    // The colour must be stored before the return below: two different custom colours both belong
    // to the "more" button, so the highlight stays while the value changes.
    m_uColor = uColor;
    QPushButton* pTarget = ColorButton(uColor);
    if (pTarget == m_pShownColor)
        return;
    auto iconOf = [this](QPushButton* pButton) {
        for (int i = 0; i < 4; ++i)
            if (m_aColorButtons[i] == pButton)
                return ButtonLook::IconPath(QLatin1String(kColorIcons[i]));
        return ButtonLook::IconPath(QStringLiteral("More.png"));
    };
    // Null only until the first selection. The target needs no such test, because ColorButton
    // falls back to "more".
    if (m_pShownColor)
        ButtonLook::ShowTextButton(m_pShownColor, iconOf(m_pShownColor), false);
    ButtonLook::ShowTextButton(pTarget, iconOf(pTarget), true);
    m_pShownColor = pTarget;
}

QPushButton* OptionPanel::ColorButton(QRgb uColor) const
{
    for (int i = 0; i < 4; ++i)
        if (QColor(kColors[i]).rgb() == uColor)
            return m_aColorButtons[i];
    return m_ui.moreButton;
}

void OptionPanel::EmitSetting()
{
    // Built from the RGB value, so the colour is always opaque.
    QColor crColor(m_uColor);
    // The signal takes a non-const reference, so it needs a named variable. A directly connected
    // slot could alter that local copy, but not m_uColor.
    emit OptionSettingChanged(m_nSizeIndex, crColor);
}

void OptionPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), kBackground);
}
