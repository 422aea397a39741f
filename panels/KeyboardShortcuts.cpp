// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "panels/KeyboardShortcuts.h"

#include <QCoreApplication>

namespace KeyboardShortcuts {

namespace {
// The text describes one sequence. A comma in it would mean keys pressed one after the other, so
// alternatives such as "8" and "E" need a Key of their own.
QKeySequence Key(const char* psz)
{
    return QKeySequence(QString::fromLatin1(psz));
}
} // namespace

// Escape presses no button and so has no entry in Table(); the listing mentions it only inside the
// text of the full-screen entry.
QKeySequence LeaveFullScreenKey()
{
    return QKeySequence(Qt::Key_Escape);
}

const QVector<Entry>& Table()
{
    // Built on the first call and kept until the program ends, so references to it stay valid. The
    // order is that of the listing. Each sequence should occur only once, here and in PictureKeys,
    // because Qt treats two active shortcuts on the same keys as ambiguous. QKeySequence::Undo is
    // taken from the platform, while the other keys are fixed. QT_TRANSLATE_NOOP only marks the
    // text for translation and stores it unchanged.
    static const QVector<Entry> table {
        {"lineButton", {Key("1")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "直线")},
        {"doodleButton", {Key("2")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "曲线")},
        {"arrowButton", {Key("3")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "箭头")},
        {"triangleButton", {Key("4")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "三角形")},
        {"rectButton", {Key("5")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "矩形")},
        {"roundButton", {Key("6")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "圆形")},
        {"textButton", {Key("7")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "文字")},
        {"eraserButton", {Key("8"), Key("E")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "橡皮擦")},
        {"undoButton", {QKeySequence::Undo}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "撤销")},
        {"redoButton", {Key("Ctrl+Y"), Key("Ctrl+Shift+Z")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "重做")},
        {"sizeWidth1", {Key("Ctrl+1")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "笔宽 1")},
        {"sizeWidth2", {Key("Ctrl+2")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "笔宽 2")},
        {"sizeWidth3", {Key("Ctrl+3")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "笔宽 3")},
        {"sizeWidth4", {Key("Ctrl+4")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "笔宽 4")},
        {"blueButton", {Key("Alt+1")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "蓝色")},
        {"redButton", {Key("Alt+2")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "红色")},
        {"yellowButton", {Key("Alt+3")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "黄色")},
        {"blackButton", {Key("Alt+4")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "黑色")},
        {"moreButton", {Key("Alt+5")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "更多颜色")},
        {"photoButton", {Key("Space"), Key("P")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "拍照")},
        {"recordButton", {Key("R")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "开始或停止摄像")},
        {"rotateButton", {Key("O")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "旋转")},
        {"mirrorButton", {Key("M")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "镜像")},
        {"frozenButton", {Key("F")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "冻结")},
        {"setButton", {Key("S")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "设置")},
        {"fullScreenButton", {Key("F11")}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "全屏 (Esc 退出)")},
    };
    return table;
}

const QVector<Entry>& PictureKeys()
{
    // These entries have a null button name, so code that looks up buttons by name must test for
    // it first. The four arrows share one entry and thus one line in the listing.
    static const QVector<Entry> keys {
        {nullptr,
         {QKeySequence(Qt::Key_Left), QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Up),
          QKeySequence(Qt::Key_Down)},
         QT_TRANSLATE_NOOP("KeyboardShortcuts", "平移放大的画面")},
        {nullptr, {QKeySequence(Qt::Key_0)}, QT_TRANSLATE_NOOP("KeyboardShortcuts", "画面恢复 1×")},
    };
    return keys;
}

QString KeysText(const Entry& entry)
{
    QStringList keys;
    // NativeText gives the key names as the platform writes them, so the result is for display and
    // not for storing.
    for (const QKeySequence& key : entry.keys)
        keys << key.toString(QKeySequence::NativeText);
    return keys.join(QStringLiteral(", "));
}

QString ActionText(const Entry& entry)
{
    // Translated at each call and not in the static tables, so the text follows a later change of
    // language. The context must be the one given to QT_TRANSLATE_NOOP.
    return QCoreApplication::translate("KeyboardShortcuts", entry.pszAction);
}

QString Listing()
{
    QStringList lines;
    // Goes through pointers to the two static tables, which avoids copying them. The eraser entry,
    // for instance, becomes "8, E", a tab and its action.
    for (const QVector<Entry>* pEntries : {&Table(), &PictureKeys()}) {
        for (const Entry& entry : *pEntries)
            lines << KeysText(entry) + QLatin1Char('\t') + ActionText(entry);
    }
    return lines.join(QLatin1Char('\n'));
}

int FirstKey(const QKeySequence& key)
{
    // An empty sequence has no first key, so it yields 0.
    if (key.isEmpty())
        return 0;
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    // Qt 6 returns a QKeyCombination here and Qt 5 a plain int; toCombined makes the results
    // equal. Ctrl+Z gives 0x04000000 | 0x5A = 0x0400005A in both.
    return key[0].toCombined();
#else
    return key[0];
#endif
}

QString TooltipWithKeys(const QString& strTooltip, const Entry& entry)
{
    const QString strBase = strTooltip.isEmpty() ? ActionText(entry) : strTooltip;
    // A button without a tooltip gets the action as its text, so the photo entry becomes "拍照
    // (Space, P)". Both values go into one arg call, so a "%2" inside the tooltip itself is left
    // alone. Feeding the result back in would append the keys a second time.
    return QStringLiteral("%1 (%2)").arg(strBase, KeysText(entry));
}

} // namespace KeyboardShortcuts
