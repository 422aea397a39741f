// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Undo and redo of remark operations, checked against the layer's pixels.
#include "annotation/RemarkLayer.h"
#include "support/PixelProbe.h"

#include <QtTest>

namespace {

// Drives a remark layer through drawing, undo and redo and compares its pixels with copies taken
// along the way. In the table-driven test a helper turns step names into mouse or text calls, the
// states left by drawing steps are filed under name and index, and the row says which of them must
// come back. The other tests cover history length, a stroke still in progress, the listener and
// memory use. Each test builds its own layer, so no history carries over from one to the next.
constexpr int W = 240;
constexpr int H = 180;

// One step of a scripted session. Drawing steps store the layer they leave
// under their own name; "undo", "redo", "resize" and "press" act on the layer.
void Act(RemarkLayer& layer, const QString& step, int nIndex)
{
    // Steps 0, 1, 2, 3 and 4 give offsets 0, 17, 34, 51 and 8, so two drawings with the same tool
    // in one script leave different pixels and a wrong undo shows up.
    const int d = (nIndex * 17) % 60; // each drawing lands somewhere else
    if (step == QLatin1String("line")) {
        layer.SetRemarkType(RemarkLayer::OpLine);
        layer.MousePress(10 + d, 10);
        layer.MouseRelease(200 - d, 150);
    } else if (step == QLatin1String("rect")) {
        layer.SetRemarkType(RemarkLayer::OpRectangle);
        layer.MousePress(30 + d, 40);
        layer.MouseRelease(120 + d, 140);
    } else if (step == QLatin1String("doodle")) {
        layer.SetRemarkType(RemarkLayer::OpDoodle);
        layer.MousePress(20, 20 + d);
        // The nine moves zigzag by 30 pixels from x = 40 to x = 200, so the stroke consists of
        // many segments and still has to count as one undo step.
        for (int i = 1; i <= 9; ++i)
            layer.MouseMove(20 + 20 * i, 20 + d + (i % 2) * 30, true);
        layer.MouseRelease(220, 60 + d);
    } else if (step == QLatin1String("text")) {
        layer.DrawText(40 + d, 60, QStringLiteral("Ab\n12"));
    } else if (step == QLatin1String("erase")) {
        // The eraser ignores the offset and covers the top left quarter, (0,0) to (120,90). The
        // line and the rectangle both pass through it, so erasing after them changes pixels.
        layer.SetRemarkType(RemarkLayer::OpEraser);
        layer.MousePress(0, 0);
        layer.MouseRelease(W / 2, H / 2);
    } else if (step == QLatin1String("clear")) {
        layer.ClearRemarks();
    } else if (step == QLatin1String("undo")) {
        layer.Undo();
    } else if (step == QLatin1String("redo")) {
        layer.Redo();
    } else if (step == QLatin1String("resize")) {
        // The width must differ from W, because the rows using this step check what a change of
        // size does to the history.
        layer.Reset(W + 10, H);
    } else if (step == QLatin1String("emphasize")) {
        layer.SetRemarkType(RemarkLayer::OpEmphasize);
        layer.MousePress(50, 50);
        layer.MouseRelease(150, 120);
    } else {
        // QFAIL marks the test as failed and returns from this helper, not from the test function
        // that called it.
        QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
}

// Erasing and clearing count as drawings because they too leave a layer state that a row can
// expect, such as "erase#2". Undo, redo, resize and emphasize get no entry of their own.
bool IsDrawing(const QString& step)
{
    static const QStringList drawings {QStringLiteral("line"), QStringLiteral("rect"),  QStringLiteral("doodle"),
                                       QStringLiteral("text"), QStringLiteral("erase"), QStringLiteral("clear")};
    return drawings.contains(step);
}

RemarkLayer MakeLayer()
{
    RemarkLayer layer;
    layer.Reset(W, H);
    layer.SetPen(QPen(QColor(255, 0, 0), 5));
    layer.SetTextColor(QColor(0, 0, 255));
    layer.SetFontSize(26);
    return layer;
}

} // namespace

class TestRemarkUndo : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs this with sequences() through the _data suffix and runs that test once for
    // each row.
    void sequences_data();
    void sequences();
    void keepsAtLeastFiftySteps();
    void stepCountIsBounded();
    void nothingChangesMidStroke();
    void listenerFollowsTheHistory();
    void fullHdStrokesStayCompact();
};

// Each row: the script, then the layer expected at its end, given as the
// name of a drawing step of the script ("line#0": the layer right after
// step 0) or "empty", and whether undo and redo are then possible.
void TestRemarkUndo::sequences_data()
{
    // The column names and types must match the QFETCH lines in sequences().
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("canUndo");
    QTest::addColumn<bool>("canRedo");

    // Scripts are split at single spaces. A doubled space would yield an empty step, which Act
    // reports as unknown.
    auto row = [](const char* name, const QString& script, const char* expected, bool u, bool r) {
        QTest::newRow(name) << script.split(QLatin1Char(' ')) << QString::fromLatin1(expected) << u << r;
    };
    row("nothing drawn", QStringLiteral("undo redo"), "empty", false, false);
    row("undo a line", QStringLiteral("line undo"), "empty", false, true);
    row("undo then redo", QStringLiteral("line undo redo"), "line#0", true, false);
    row("undo the newest of two", QStringLiteral("line rect undo"), "line#0", true, true);
    // Two undos empty the layer and one redo brings back the line. The rectangle is still waiting,
    // so both directions stay possible.
    row("undo both, redo one", QStringLiteral("line rect undo undo redo"), "line#0", true, true);
    row("undo past the start", QStringLiteral("line undo undo undo"), "empty", false, true);
    row("redo past the end", QStringLiteral("line undo redo redo redo"), "line#0", true, false);
    row("a doodle stroke is one step", QStringLiteral("line doodle undo"), "line#0", true, true);
    row("text", QStringLiteral("line text undo"), "line#0", true, true);
    row("text redone", QStringLiteral("line text undo redo"), "text#1", true, false);
    row("erase taken back", QStringLiteral("line rect erase undo"), "rect#1", true, true);
    row("erase redone", QStringLiteral("line rect erase undo redo"), "erase#2", true, false);
    row("erase-all taken back", QStringLiteral("line doodle text clear undo"), "text#2", true, true);
    row("erase-all redone", QStringLiteral("line doodle clear undo redo"), "empty", true, false);
    // Undo counts as a step when indexing, so the doodle is step 3 here, not step 2.
    row("a new stroke ends redo", QStringLiteral("line rect undo doodle"), "doodle#3", true, false);
    row("redo after a new stroke does nothing", QStringLiteral("line rect undo doodle redo"), "doodle#3", true, false);
    // The erase finds an empty layer and records nothing. The undone line therefore stays
    // available and the redo brings it back.
    row("erasing nothing is no step", QStringLiteral("line undo erase redo"), "line#0", true, false);
    row("clearing an empty layer is no step", QStringLiteral("clear undo"), "empty", false, false);
    // If the spotlight had been recorded, the undo would have removed that and left the line.
    // Instead the line itself goes.
    row("spotlight is no step", QStringLiteral("line emphasize undo"), "empty", false, true);
    row("size change clears the history", QStringLiteral("line rect resize undo"), "empty", false, false);
    row("size change drops redo", QStringLiteral("line undo resize redo"), "empty", false, false);
    row("drawing after a size change", QStringLiteral("line resize rect undo redo"), "rect#2", true, false);
}

void TestRemarkUndo::sequences()
{
    QFETCH(QStringList, script);
    QFETCH(QString, expected);
    QFETCH(bool, canUndo);
    QFETCH(bool, canRedo);

    RemarkLayer layer = MakeLayer();
    QHash<QString, QImage> layers;
    // copy() gives the stored state its own pixels, so later drawing on the layer cannot reach it.
    layers.insert(QStringLiteral("empty"), layer.Layer().copy());
    for (int i = 0; i < script.size(); ++i) {
        Act(layer, script[i], i);
        // Images of different sizes never compare equal, so after a resize the blank reference has
        // to be taken again at the new width.
        if (script[i] == QLatin1String("resize"))
            layers.insert(QStringLiteral("empty"), layer.Layer().copy());
        if (IsDrawing(script[i]))
            layers.insert(script[i] + QLatin1Char('#') + QString::number(i), layer.Layer().copy());
    }
    // A misspelt expectation stops here; otherwise value() would return a null image and the
    // failure would look like a drawing error.
    QVERIFY2(layers.contains(expected), qPrintable(expected));
    // Drawings must actually have drawn, or the comparison would prove nothing.
    if (expected != QLatin1String("empty") && !expected.startsWith(QLatin1String("erase")))
        QVERIFY(PixelProbe::InkCount(layers.value(expected)) > 0);
    QVERIFY2(layer.Layer() == layers.value(expected), "the layer differs from the expected state");
    QCOMPARE(layer.CanUndo(), canUndo);
    QCOMPARE(layer.CanRedo(), canRedo);
}

void TestRemarkUndo::keepsAtLeastFiftySteps()
{
    RemarkLayer layer = MakeLayer();
    // states[i] is the layer after i lines, with the blank layer at index 0, which makes 61
    // entries after the loop.
    QVector<QImage> states {layer.Layer().copy()};
    for (int i = 0; i < 60; ++i) {
        layer.SetRemarkType(RemarkLayer::OpLine);
        // Start points run from x = 0 to 236 and end points from x = 239 down to 62, so no two
        // lines coincide and they all stay inside the layer.
        layer.MousePress(i * 4, 0);
        layer.MouseRelease(W - 1 - i * 3, H - 1);
        states.push_back(layer.Layer().copy());
    }
    // Undoing from 59 down to 10 takes exactly fifty steps. The ten oldest lines are left alone,
    // so a history limit of fifty would be enough to pass.
    for (int i = 59; i >= 10; --i) {
        QVERIFY2(layer.Undo(), qPrintable(QString::number(i)));
        QVERIFY2(layer.Layer() == states[i], qPrintable(QString::number(i)));
    }
    for (int i = 11; i <= 60; ++i) {
        QVERIFY(layer.Redo());
        QVERIFY2(layer.Layer() == states[i], qPrintable(QString::number(i)));
    }
}

// The oldest steps go once the history is full; the rest still undo exactly.
void TestRemarkUndo::stepCountIsBounded()
{
    RemarkLayer layer = MakeLayer();
    const int total = RemarkHistory::kMaxSteps + 15;
    QVector<QImage> states {layer.Layer().copy()};
    for (int i = 0; i < total; ++i) {
        // The remainders keep x at 219 or less and y at 159 or less, so the text starts inside the
        // layer.
        layer.DrawText((i * 7) % (W - 20), (i * 11) % (H - 20), QString::number(i));
        states.push_back(layer.Layer().copy());
    }
    QCOMPARE(layer.History().UndoCount(), RemarkHistory::kMaxSteps);
    int undone = 0;
    while (layer.Undo())
        ++undone;
    QCOMPARE(undone, RemarkHistory::kMaxSteps);
    // With 15 drawings more than the limit, the history can go back no further than states[15],
    // where the first 15 texts remain for good.
    QVERIFY(layer.Layer() == states[total - RemarkHistory::kMaxSteps]);
}

// Ctrl+Z while the button is still down changes nothing; the stroke then
// completes and is itself one step.
void TestRemarkUndo::nothingChangesMidStroke()
{
    RemarkLayer layer = MakeLayer();
    // The finished line gives the history something to undo, so a refusal during the next stroke
    // cannot be put down to an empty history.
    Act(layer, QStringLiteral("line"), 0);
    const QImage afterLine = layer.Layer().copy();
    layer.SetRemarkType(RemarkLayer::OpDoodle);
    layer.MousePress(10, 100);
    for (int i = 1; i <= 6; ++i)
        layer.MouseMove(10 + 30 * i, 100 + (i % 2) * 20, true);
    const QImage midStroke = layer.Layer().copy();
    // The moves must already have painted, or the later check that the layer kept its mid-stroke
    // pixels would mean little.
    QVERIFY(midStroke != afterLine);
    QVERIFY(!layer.Undo());
    QVERIFY(!layer.Redo());
    QVERIFY(layer.Layer() == midStroke);
    layer.MouseRelease(220, 100);
    QVERIFY(layer.Undo());
    QVERIFY(layer.Layer() == afterLine);
}

void TestRemarkUndo::listenerFollowsTheHistory()
{
    RemarkLayer layer;
    QVector<QPair<bool, bool>> seen;
    // The callback asks the layer for its state, so the pairs come out right only if it runs after
    // the history has changed. It is set before the first Reset so that this call is recorded too.
    layer.SetHistoryListener([&] { seen.push_back({layer.CanUndo(), layer.CanRedo()}); });
    layer.Reset(W, H);
    Act(layer, QStringLiteral("line"), 0);
    layer.Undo();
    layer.Redo();
    layer.Reset(W, H + 1);
    // One entry each for the first Reset, the line, the undo, the redo and the second Reset. A
    // missing or repeated notification fails the comparison.
    const QVector<QPair<bool, bool>> expected {{false, false},
                                               {true, false},
                                               {false, true},
                                               {true, false},
                                               {false, false}};
    QCOMPARE(seen, expected);
}

// Fifty long doodle strokes across a full-HD layer: every one undoes, and
// the steps take a small fraction of what fifty layer copies would.
void TestRemarkUndo::fullHdStrokesStayCompact()
{
    RemarkLayer layer;
    layer.Reset(1920, 1080);
    layer.SetPen(QPen(QColor(255, 255, 0), 7));
    layer.SetRemarkType(RemarkLayer::OpDoodle);
    for (int s = 0; s < 50; ++s) {
        // The strokes start 20 rows apart and reach down to row 1026 at most, so they stay within
        // the 1080 rows.
        layer.MousePress(10, 10 + s * 20);
        for (int i = 1; i < 120; ++i)
            layer.MouseMove(10 + i * 15, 10 + s * 20 + (i % 4) * 12, true);
        layer.MouseRelease(1900, 20 + s * 20);
    }
    QCOMPARE(layer.History().UndoCount(), 50);
    const std::size_t oneLayer = std::size_t(1920) * 1080 * 4;
    // One layer is 8,294,400 bytes. Fifty steps together must take less than that, under a
    // fiftieth of what full copies would need.
    QVERIFY2(layer.History().StepBytes() < oneLayer, qPrintable(QString::number(layer.History().StepBytes())));
    while (layer.Undo()) { }
    QCOMPARE(PixelProbe::InkCount(layer.Layer()), 0);
}

QTEST_MAIN(TestRemarkUndo)
#include "tst_remarkundo.moc"
