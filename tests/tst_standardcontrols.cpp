// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/StandardControls.h"
#include "sources/uvc/V4l2CaptureDevice.h"

#include <QtTest>

#include <linux/videodev2.h>

#include "support/ControlTables.h"
#include "support/FakeV4l2Io.h"

namespace {

using Op = StandardControls::Operation;
using Writes = std::vector<FakeV4l2Io::ControlWrite>;

// Device capability flags: single-planar video capture with streaming I/O. The fake node reports
// them so that OpenNode has a camera to accept.
constexpr uint32_t kCamera = V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING;

// A scripted V4L2 camera at /dev/video0 reporting the given controls, and
// the device opened on it.
struct Rig
{
    // Declared before pDevice because members are destroyed in reverse order: the device goes
    // first, while the fake it was opened on still exists.
    FakeV4l2Io io;
    std::unique_ptr<V4l2CaptureDevice> pDevice;
    StandardControls controls;

    // The fake must be filled before OpenNode, which gets its node, sizes and controls from it. If
    // opening fails, pDevice stays null and controls stays empty, so tests check pDevice where a
    // clear failure matters.
    explicit Rig(std::vector<StandardControl> vecControls)
    {
        io.m_vecNodes = {{"/dev/video0", "Webcam", kCamera, true}};
        io.m_vecSizes = {{640, 480, {{1, 30}}}};
        io.m_vecControls = std::move(vecControls);
        pDevice = V4l2CaptureDevice::OpenNode("/dev/video0", io);
        if (pDevice)
            controls = StandardControls(pDevice->Controls());
    }
    // Makes the operation's writes through the device; the failed control or 0.
    uint32_t Run(Op eOperation) { return RunSteps(controls.Begin(eOperation)); }
    // Carries out steps from Begin() or Repeat(). StandardControls decides what to write and the
    // two lambdas do the reading and writing, so every value passes through the real
    // V4l2CaptureDevice down to the fake. Steps need an open device, since the lambdas dereference
    // p.
    uint32_t RunSteps(const std::vector<StandardControls::Step>& vecSteps)
    {
        V4l2CaptureDevice* p = pDevice.get();
        return controls.Run(
            vecSteps, [p](uint32_t nId, int32_t* pnValue) { return p->ReadControl(nId, pnValue); },
            [p](uint32_t nId, int32_t nValue) { return p->WriteControl(nId, nValue); });
    }
};

// Formats writes for a failure message as hexadecimal id and decimal value: brightness set to 160
// reads "980900=160".
QString Describe(const Writes& writes)
{
    QStringList parts;
    for (const auto& w : writes)
        parts << QStringLiteral("%1=%2").arg(QString::number(w.nId, 16)).arg(w.nValue);
    return parts.join(QLatin1Char(' '));
}

} // namespace

// Op and Writes travel through QVariant in the test table, which needs them known as metatypes.
// The macros must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(Writes)

class TestStandardControls : public QObject
{
    Q_OBJECT
private slots:
    void reportsControlsWithValues();
    // Qt Test pairs a slot with its _data slot by name: the _data slot fills the table and the
    // other runs once per row.
    void writesForButtons_data();
    void writesForButtons();
    void heldZoomRepeatsSteps();
    void heldStepsStopAtTheEndOfTheRange();
    void failedWriteEndsMotionAndLeavesValue();
    void focusStaysAutoWhenSwitchingOffFails();
};

void TestStandardControls::reportsControlsWithValues()
{
    Rig rig(ControlTables::Camera("no zoom"));
    QVERIFY(rig.pDevice);
    const std::vector<StandardControl> vecControls = rig.pDevice->Controls();
    QCOMPARE(int(vecControls.size()), 2);
    const StandardControl* pBrightness = rig.controls.Find(V4L2_CID_BRIGHTNESS);
    // Find() returns a pointer, so the check ends the test before a missing control is
    // dereferenced.
    QVERIFY(pBrightness);
    QCOMPARE(pBrightness->llMaximum, int64_t(255));
    QCOMPARE(pBrightness->llStep, int64_t(16));
    QCOMPARE(pBrightness->llValue, int64_t(128));
    const StandardControl* pFx = rig.controls.Find(V4L2_CID_COLORFX);
    QVERIFY(pFx);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    QCOMPARE(pFx->vecMenu, (std::vector<int64_t> {V4L2_COLORFX_NONE, V4L2_COLORFX_BW, V4L2_COLORFX_NEGATIVE}));
}

// Each row presses its operations in order on a fresh camera and lists every write expected over
// the whole row, not just those of the last press.
void TestStandardControls::writesForButtons_data()
{
    QTest::addColumn<QString>("camera");
    QTest::addColumn<QList<Op>>("operations");
    QTest::addColumn<bool>("supported"); // of the last operation
    QTest::addColumn<Writes>("writes");

    const uint32_t ZA = V4L2_CID_ZOOM_ABSOLUTE, ZC = V4L2_CID_ZOOM_CONTINUOUS, FA = V4L2_CID_FOCUS_ABSOLUTE,
                   FR = V4L2_CID_FOCUS_RELATIVE, AF = V4L2_CID_FOCUS_AUTO, AS = V4L2_CID_AUTO_FOCUS_START,
                   BR = V4L2_CID_BRIGHTNESS, FX = V4L2_CID_COLORFX;

    // Zoom absolute only: a twentieth of the range per step.
    QTest::newRow("absolute zoom in") << "zoom absolute" << QList<Op> {Op::ZoomIn} << true << Writes {{ZA, 320}};
    // An absolute zoom has nothing running in the camera, so the stop adds no write after 280.
    QTest::newRow("absolute zoom out, stop")
        << "zoom absolute" << QList<Op> {Op::ZoomOut, Op::StopMotion} << true << Writes {{ZA, 280}};
    QTest::newRow("absolute brighter") << "zoom absolute" << QList<Op> {Op::Brighten} << true << Writes {{BR, 12}};
    QTest::newRow("absolute darker") << "zoom absolute" << QList<Op> {Op::Darken} << true << Writes {{BR, -12}};
    // An unsupported operation makes no write, and writesForButtons still expects 0 from it: a
    // missing control is not a failed one.
    QTest::newRow("absolute no focus") << "zoom absolute" << QList<Op> {Op::FocusNear} << false << Writes {};
    QTest::newRow("absolute no auto") << "zoom absolute" << QList<Op> {Op::AutoFocus} << false << Writes {};
    QTest::newRow("absolute no negative") << "zoom absolute" << QList<Op> {Op::Negative} << false << Writes {};

    // Zoom continuous wins over absolute; focus position with autofocus off first.
    QTest::newRow("continuous zoom in, stop")
        << "zoom continuous" << QList<Op> {Op::ZoomIn, Op::StopMotion} << true << Writes {{ZC, 3}, {ZC, 0}};
    QTest::newRow("continuous zoom out") << "zoom continuous" << QList<Op> {Op::ZoomOut} << true << Writes {{ZC, -3}};
    QTest::newRow("continuous focus near")
        << "zoom continuous" << QList<Op> {Op::FocusNear} << true << Writes {{AF, 0}, {FA, 325}};
    // From 300 down to 275, then 250. Autofocus is switched off only by the first press; the
    // second finds it off already and writes just the position.
    QTest::newRow("continuous focus far twice")
        << "zoom continuous" << QList<Op> {Op::FocusFar, Op::StopMotion, Op::FocusFar} << true
        << Writes {{AF, 0}, {FA, 275}, {FA, 250}};
    // Going back to automatic is a single write of 1 to the switch that the focus press had set to
    // 0.
    QTest::newRow("continuous focus then auto")
        << "zoom continuous" << QList<Op> {Op::FocusNear, Op::StopMotion, Op::AutoFocus} << true
        << Writes {{AF, 0}, {FA, 325}, {AF, 1}};
    QTest::newRow("continuous no brightness") << "zoom continuous" << QList<Op> {Op::Brighten} << false << Writes {};

    // Focus relative: moves until stopped.
    QTest::newRow("relative focus near, stop")
        << "focus relative" << QList<Op> {Op::FocusNear, Op::StopMotion} << true << Writes {{AF, 0}, {FR, 1}, {FR, 0}};
    // Without a stop in the row there is no closing 0: the lens is left moving with -1.
    QTest::newRow("relative focus far") << "focus relative" << QList<Op> {Op::FocusFar} << true
                                        << Writes {{AF, 0}, {FR, -1}};
    QTest::newRow("relative auto is autofocus on")
        << "focus relative" << QList<Op> {Op::AutoFocus} << true << Writes {{AF, 1}};
    QTest::newRow("relative no zoom") << "focus relative" << QList<Op> {Op::ZoomIn} << false << Writes {};
    // This camera's autofocus is a trigger, so the write is to V4L2_CID_AUTO_FOCUS_START and not
    // to the on/off switch.
    QTest::newRow("one-shot auto") << "one-shot focus" << QList<Op> {Op::AutoFocus} << true << Writes {{AS, 1}};
    QTest::newRow("one-shot focus step on grid")
        << "one-shot focus" << QList<Op> {Op::FocusNear} << true << Writes {{FA, 105}};

    // No zoom at all: brightness on its step grid, colour effects toggle.
    QTest::newRow("no zoom: zoom") << "no zoom" << QList<Op> {Op::ZoomIn} << false << Writes {};
    // From 128 up by 32, two steps of the 16 grid, to 160; the darker row goes down by the same
    // amount to 96.
    QTest::newRow("no zoom: brighter") << "no zoom" << QList<Op> {Op::Brighten} << true << Writes {{BR, 160}};
    QTest::newRow("no zoom: darker") << "no zoom" << QList<Op> {Op::Darken} << true << Writes {{BR, 96}};
    QTest::newRow("no zoom: negative") << "no zoom" << QList<Op> {Op::Negative} << true
                                       << Writes {{FX, V4L2_COLORFX_NEGATIVE}};
    // The second press finds the negative effect on and returns to none.
    QTest::newRow("no zoom: negative twice") << "no zoom" << QList<Op> {Op::Negative, Op::Negative} << true
                                             << Writes {{FX, V4L2_COLORFX_NEGATIVE}, {FX, V4L2_COLORFX_NONE}};
    // Another effect replaces the current one directly, with no write of none between them.
    QTest::newRow("no zoom: negative then b&w") << "no zoom" << QList<Op> {Op::Negative, Op::BlackWhite} << true
                                                << Writes {{FX, V4L2_COLORFX_NEGATIVE}, {FX, V4L2_COLORFX_BW}};
    // Having the colour effects control is not enough: its menu must offer the wanted entry.
    QTest::newRow("sepia only: no negative") << "sepia only" << QList<Op> {Op::Negative} << false << Writes {};
    QTest::newRow("sepia only: no b&w") << "sepia only" << QList<Op> {Op::BlackWhite} << false << Writes {};

    // Read-only, inactive and disabled controls are never written.
    for (Op eOp : {Op::Brighten, Op::ZoomIn, Op::FocusNear, Op::Negative})
        QTest::newRow(qPrintable(QStringLiteral("locked %1").arg(int(eOp))))
            << "locked" << QList<Op> {eOp} << false << Writes {};
    QTest::newRow("nothing reported") << "none" << QList<Op> {Op::ZoomIn, Op::AutoFocus, Op::StopMotion} << false
                                      << Writes {};
}

void TestStandardControls::writesForButtons()
{
    QFETCH(QString, camera);
    QFETCH(QList<Op>, operations);
    QFETCH(bool, supported);
    QFETCH(Writes, writes);

    Rig rig(ControlTables::Camera(camera));
    QVERIFY(rig.pDevice);
    for (Op eOp : operations) {
        // This compares operations, not positions, so where the last one also occurs earlier, as
        // in "focus far twice", its support is checked both times.
        if (eOp == operations.last())
            QCOMPARE(rig.controls.Supports(eOp), supported);
        QCOMPARE(rig.Run(eOp), 0u);
    }
    const Writes actual = rig.io.ControlWrites();
    QVERIFY2(actual == writes, qPrintable(Describe(actual) + QStringLiteral(" expected ") + Describe(writes)));
}

void TestStandardControls::heldZoomRepeatsSteps()
{
    Rig rig(ControlTables::Camera("zoom absolute"));
    QCOMPARE(rig.Run(Op::ZoomIn), 0u);
    QVERIFY(rig.controls.IsHeld());
    // The press went from 300 to 320; three repeats add 20 each and reach 380.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(rig.RunSteps(rig.controls.Repeat()), 0u);
    QCOMPARE(rig.io.ControlValue(V4L2_CID_ZOOM_ABSOLUTE), 380);
    QCOMPARE(rig.Run(Op::StopMotion), 0u);
    QVERIFY(!rig.controls.IsHeld());
    QVERIFY(rig.controls.Repeat().empty());

    // A continuous zoom runs in the camera: nothing to repeat.
    Rig continuous(ControlTables::Camera("zoom continuous"));
    continuous.Run(Op::ZoomIn);
    // It still counts as held although there is nothing to repeat, because the motion has to be
    // ended with a stop.
    QVERIFY(continuous.controls.IsHeld());
    QVERIFY(continuous.controls.Repeat().empty());
}

void TestStandardControls::heldStepsStopAtTheEndOfTheRange()
{
    Rig rig(ControlTables::Camera("zoom absolute"));
    QCOMPARE(rig.Run(Op::ZoomIn), 0u);
    // The press and nine repeats reach 500. The other eleven repeats must succeed without writing.
    for (int i = 0; i < 20; ++i)
        QCOMPARE(rig.RunSteps(rig.controls.Repeat()), 0u);
    QCOMPARE(rig.io.ControlValue(V4L2_CID_ZOOM_ABSOLUTE), 500);
    // 320, 340, ... 500: ten writes, none past the end.
    QCOMPARE(int(rig.io.ControlWrites().size()), 10);
}

void TestStandardControls::failedWriteEndsMotionAndLeavesValue()
{
    Rig rig(ControlTables::Camera("zoom absolute"));
    rig.io.m_controlErrors[V4L2_CID_ZOOM_ABSOLUTE] = EIO;
    QCOMPARE(rig.Run(Op::ZoomIn), uint32_t(V4L2_CID_ZOOM_ABSOLUTE));
    // A refused write must end the hold, or the repeats would go on sending steps that fail.
    QVERIFY(!rig.controls.IsHeld());
    QVERIFY(rig.controls.Repeat().empty());
    QCOMPARE(rig.io.ControlValue(V4L2_CID_ZOOM_ABSOLUTE), 300);
    // The fake lists only writes that succeeded, so the refused one leaves no entry.
    QVERIFY(rig.io.ControlWrites().empty());
}

void TestStandardControls::focusStaysAutoWhenSwitchingOffFails()
{
    Rig rig(ControlTables::Camera("zoom continuous"));
    rig.io.m_controlErrors[V4L2_CID_FOCUS_AUTO] = EIO;
    // The switch is the first step, and its failure ends the sequence before the position is
    // written.
    QCOMPARE(rig.Run(Op::FocusNear), uint32_t(V4L2_CID_FOCUS_AUTO));
    // The focus position is not touched while autofocus still runs.
    QCOMPARE(rig.io.ControlValue(V4L2_CID_FOCUS_ABSOLUTE), 300);
    QVERIFY(rig.io.ControlWrites().empty());
    // Once the camera takes the switch, the next press works.
    rig.io.m_controlErrors.clear();
    // One step from 300 gives 325, so the failed press has not moved the starting point.
    QCOMPARE(rig.Run(Op::FocusNear), 0u);
    QCOMPARE(rig.io.ControlValue(V4L2_CID_FOCUS_ABSOLUTE), 325);
}

// Runs on QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestStandardControls)
#include "tst_standardcontrols.moc"
