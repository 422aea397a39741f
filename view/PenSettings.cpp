// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/PenSettings.h"

#include "annotation/RemarkLayer.h"
#include "view/SettingValues.h"

#include <QSettings>

#include <climits>

namespace {

// Indexed by operation minus OpLine, so the order must follow the RemarkLayer operation values
// from OpLine to OpText. The names are also the stored group names: changing one loses the pens
// saved under it.
const char* const kGroups[] = {"Line", "Doodle", "Arrow", "Triangle", "Rectangle", "Diamond", "Round", "Text"};

const char* GroupName(int nOperation)
{
    // The range check must come before the lookup, which has no bounds check of its own. Callers
    // get nullptr for an operation without a group.
    if (nOperation < RemarkLayer::OpLine || nOperation > RemarkLayer::OpText)
        return nullptr;
    return kGroups[nOperation - RemarkLayer::OpLine];
}

const char* SizeKey(int nOperation)
{
    return nOperation == RemarkLayer::OpText ? "Weight" : "Width";
}

} // namespace

bool PenSettings::IsShapeTool(int nOperation)
{
    return nOperation >= RemarkLayer::OpLine && nOperation <= RemarkLayer::OpEllipse;
}

QString PenSettings::Group(int nOperation)
{
    const char* pszGroup = GroupName(nOperation);
    return pszGroup ? QLatin1String(pszGroup) : QString();
}

PenSettings::Pen PenSettings::Read(QSettings* pSettings, int nOperation, const Pen& defaults)
{
    const char* pszGroup = GroupName(nOperation);
    if (!pszGroup)
        return defaults;
    // A size index past the table is clamped by the reader; one too large
    // for an int, or a colour that is no ARGB value, counts as absent.
    Pen pen;
    pen.nSizeIndex =
        int(SettingValues::ReadNumber(pSettings, pszGroup, SizeKey(nOperation), defaults.nSizeIndex, INT_MIN, INT_MAX));
    // The 64-bit limit is needed because opaque colours exceed INT_MAX: 0xFFFF0000 is 4294901760.
    pen.uColor = QRgb(SettingValues::ReadNumber(pSettings, pszGroup, "Color", defaults.uColor, 0, 0xFFFFFFFFLL));
    return pen;
}

void PenSettings::Write(QSettings* pSettings, int nOperation, int nSizeIndex, const QColor& crColor)
{
    // Falling back to OpText keeps GroupName from returning nullptr below. Read differs here: it
    // gives the defaults for an operation without a group.
    const int nTool = IsShapeTool(nOperation) ? nOperation : int(RemarkLayer::OpText);
    if (!pSettings)
        return;
    pSettings->beginGroup(QLatin1String(GroupName(nTool)));
    pSettings->setValue(QLatin1String(SizeKey(nTool)), nSizeIndex);
    pSettings->setValue(QStringLiteral("Color"), uint(crColor.rgba()));
    // Must match beginGroup, or the caller's later keys would land inside this tool's group.
    pSettings->endGroup();
}
