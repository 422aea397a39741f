#include "view/PenSettings.h"

#include "annotation/RemarkLayer.h"
#include "sources/Globals.h"

#include <QSettings>

namespace {

const char* const kGroups[] = {"Line", "Doodle", "Arrow", "Triangle", "Rectangle", "Diamond", "Round", "Text"};

QString SizeKey(int nOperation)
{
    return nOperation == RemarkLayer::OpText ? QStringLiteral("Weight") : QStringLiteral("Width");
}

} // namespace

bool PenSettings::IsShapeTool(int nOperation)
{
    return nOperation >= RemarkLayer::OpLine && nOperation <= RemarkLayer::OpEllipse;
}

QString PenSettings::Group(int nOperation)
{
    if (nOperation < RemarkLayer::OpLine || nOperation > RemarkLayer::OpText)
        return QString();
    return QLatin1String(kGroups[nOperation - RemarkLayer::OpLine]);
}

PenSettings::Pen PenSettings::Read(int nOperation, const Pen& defaults)
{
    const QString strGroup = Group(nOperation);
    if (!g_pSettings || strGroup.isEmpty())
        return defaults;
    g_pSettings->beginGroup(strGroup);
    Pen pen;
    pen.nSizeIndex = g_pSettings->value(SizeKey(nOperation), defaults.nSizeIndex).toInt();
    pen.uColor = g_pSettings->value(QStringLiteral("Color"), defaults.uColor).toUInt();
    g_pSettings->endGroup();
    return pen;
}

void PenSettings::Write(int nOperation, int nSizeIndex, const QColor& crColor)
{
    const int nTool = IsShapeTool(nOperation) ? nOperation : int(RemarkLayer::OpText);
    if (!g_pSettings)
        return;
    g_pSettings->beginGroup(Group(nTool));
    g_pSettings->setValue(SizeKey(nTool), nSizeIndex);
    g_pSettings->setValue(QStringLiteral("Color"), uint(crColor.rgba()));
    g_pSettings->endGroup();
}
