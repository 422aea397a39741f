// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/RemarkTools.h"

#include "annotation/RemarkLayer.h"
#include "view/IVideoRender.h"
#include "view/PenSettings.h"
#include "view/SettingValues.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoViewWidget.h"

#include <QPen>
#include <QTextEdit>

#include <algorithm>
#include <climits>

namespace {

// Applies the chosen tool, size and colour to the display, and brings back a tool's stored choice
// when it is selected. SetOperation switches the tool and reads its pen from the settings;
// SetOption stores and applies a pen for whichever tool is current, so the tool must be selected
// first. Shape tools end in a QPen on the display, text in a size and colour for the renderer and
// the text editor. Changes of the undo history come back through a listener on the remark layer.
constexpr int kPenWidths[] = {1, 3, 5, 7};
constexpr int kTextSizes[] = {18, 26, 34, 45};

// A size index from the tool box or from a hand-edited config.ini, kept
// inside the four-entry tables.
int ClampSizeIndex(int nSizeIndex)
{
    // An index of 7 becomes 3 and -1 becomes 0. The limit is tied to the length of both tables.
    return std::clamp(nSizeIndex, 0, 3);
}

} // namespace

RemarkTools::RemarkTools(VideoViewWidget* pDisplay, QSettings* pSettings, QObject* parent)
    : QObject(parent)
    , m_pDisplay(pDisplay)
    , m_pSettings(pSettings)
{
    // The listener captures this object, so it must not stay registered longer than the object
    // lives.
    m_pDisplay->GetRenderWidget()->Remarks().SetHistoryListener([this] {
        const RemarkLayer& layer = m_pDisplay->GetRenderWidget()->Remarks();
        emit UndoStateChanged(layer.CanUndo(), layer.CanRedo());
    });
    ApplySpotDarkness();
}

RemarkTools::~RemarkTools()
{
    // Needs the display and its render widget to be still alive, so this object has to be
    // destroyed before them.
    m_pDisplay->GetRenderWidget()->Remarks().SetHistoryListener(nullptr);
}

int RemarkTools::PenWidth(int nSizeIndex)
{
    return kPenWidths[ClampSizeIndex(nSizeIndex)];
}

int RemarkTools::TextSize(int nSizeIndex)
{
    return kTextSizes[ClampSizeIndex(nSizeIndex)];
}

void RemarkTools::SetOperation(int nOperation)
{
    if (nOperation == m_nOperation)
        return;
    VideoRenderWidget* pRenderWidget = m_pDisplay->GetRenderWidget();
    // Clearing is an action, not a tool: returning before m_nOperation is stored keeps the current
    // tool and lets the same action be chosen again.
    if (nOperation == RemarkLayer::OpClearAll) {
        pRenderWidget->ClearRemarks();
        return;
    }
    m_nOperation = nOperation;
    pRenderWidget->GetRender()->SetRemarkType(nOperation);
    // A stored colour comes back opaque: the alpha byte is ignored.
    if (PenSettings::IsShapeTool(nOperation)) {
        const PenSettings::Pen pen = PenSettings::Read(m_pSettings, nOperation, {});
        m_pDisplay->SetPen(QPen(QBrush(QColor(pen.uColor)), PenWidth(pen.nSizeIndex)));
    } else if (nOperation == RemarkLayer::OpText) {
        const PenSettings::Pen pen = PenSettings::Read(m_pSettings, nOperation, {});
        ApplyText(pen.nSizeIndex, QColor(pen.uColor));
    }
}

void RemarkTools::SetOption(int nSizeIndex, const QColor& crColor)
{
    PenSettings::Write(m_pSettings, m_nOperation, nSizeIndex, crColor);
    if (PenSettings::IsShapeTool(m_nOperation))
        m_pDisplay->SetPen(QPen(QBrush(crColor), PenWidth(nSizeIndex)));
    else
        ApplyText(nSizeIndex, crColor);
}

void RemarkTools::ApplyText(int nSizeIndex, const QColor& crColor)
{
    VideoRenderWidget* pRenderWidget = m_pDisplay->GetRenderWidget();
    const int nPointSize = TextSize(nSizeIndex);
    // The renderer and the text editor each hold their own font size, so both are set to keep them
    // equal.
    pRenderWidget->GetRender()->SetFontSize(nPointSize);
    QTextEdit* pTextEdit = pRenderWidget->GetTextEdit();
    QFont font = pTextEdit->font();
    font.setPointSize(nPointSize);
    pTextEdit->setFont(font);
    pRenderWidget->SetTextColor(crColor);
}

void RemarkTools::ApplySpotDarkness()
{
    // The settings are read afresh on each call, so a newly stored darkness takes effect here only
    // when this is called again.
    m_pDisplay->GetRenderWidget()->Remarks().SetSpotDarkness(
        int(SettingValues::ReadNumber(m_pSettings, "Setting", "SpotDarkness", 100, INT_MIN, INT_MAX)));
}

void RemarkTools::Undo()
{
    m_pDisplay->GetRenderWidget()->Remarks().Undo();
}

void RemarkTools::Redo()
{
    m_pDisplay->GetRenderWidget()->Remarks().Redo();
}
