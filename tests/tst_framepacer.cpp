// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The recording thread's clock: pictures keep pace with real time, late
// pictures leave their times empty instead of shifting everything after them.
#include "view/FramePacer.h"

#include <QtTest>

class TestFramePacer : public QObject
{
    Q_OBJECT
private slots:
    void singleStep_data();
    void singleStep();
    void keepsExactPaceOverALongRun_data();
    void keepsExactPaceOverALongRun();
};

void TestFramePacer::singleStep_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<qint64>("nowUs");
    QTest::addColumn<qint64>("skipped");
    QTest::addColumn<qint64>("waitUs");
    QTest::addColumn<qint64>("next");
    // At 20 fps pictures are 50000 us apart: done at 10000, the next is due at 50000, which leaves
    // 40000 to wait.
    QTest::newRow("quick picture waits for the next time")
        << 20 << qint64(10000) << qint64(0) << qint64(40000) << qint64(1);
    QTest::newRow("just in time") << 20 << qint64(50000) << qint64(0) << qint64(0) << qint64(1);
    // 130000 / 50000 is 2.6, so time 1 has gone by and is skipped, while time 2, due at 100000, is
    // still running and is taken at once.
    QTest::newRow("two and a half picture times late") << 20 << qint64(130000) << qint64(1) << qint64(0) << qint64(2);
    // Times are 40000 us apart, so 1000000 is exactly time 25; times 1 to 24 stay empty.
    QTest::newRow("a second late at 25 fps") << 25 << qint64(1000000) << qint64(24) << qint64(0) << qint64(25);
    // 62500 - 1000 = 61500. An interval rounded to whole milliseconds would fail here.
    QTest::newRow("16 fps is 62.5 ms apart") << 16 << qint64(1000) << qint64(0) << qint64(61500) << qint64(1);
}

void TestFramePacer::singleStep()
{
    QFETCH(int, fps);
    QFETCH(qint64, nowUs);
    QFETCH(qint64, skipped);
    QFETCH(qint64, waitUs);
    QFETCH(qint64, next);
    FramePacer pacer(fps);
    const FramePacer::Step step = pacer.AfterPicture(nowUs);
    QCOMPARE(qint64(step.llSkipped), skipped);
    QCOMPARE(qint64(step.llWaitUs), waitUs);
    QCOMPARE(qint64(pacer.NextIndex()), next);
}

void TestFramePacer::keepsExactPaceOverALongRun_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<qint64>("encodeUs"); // time one picture takes
    QTest::newRow("16 fps, fast encoder") << 16 << qint64(3000);
    QTest::newRow("25 fps, encoder at 10 fps") << 25 << qint64(100000);
    // Each picture adds 1 us of delay. The hour's 36000 pictures end 36000 us late, less than one
    // picture time of 100000, so nothing is skipped.
    QTest::newRow("10 fps, encoder just too slow") << 10 << qint64(100001);
    // 142857 us is no multiple of the 50000 us picture time, so the number of skipped times varies
    // between one and two.
    QTest::newRow("20 fps, encoder at 7 fps") << 20 << qint64(142857);
}

// After an hour the picture timeline (pictures + skipped times) is an hour
// long, to the picture, whatever the encoder's speed.
void TestFramePacer::keepsExactPaceOverALongRun()
{
    QFETCH(int, fps);
    QFETCH(qint64, encodeUs);
    FramePacer pacer(fps);
    const qint64 hourUs = 3600LL * 1000000;
    qint64 now = 0, pictures = 0, skipped = 0;
    // The clock is only a number moved on by encoding and waiting, so the hour passes without any
    // real sleeping.
    while (now < hourUs) {
        now += encodeUs; // one picture
        ++pictures;
        const FramePacer::Step step = pacer.AfterPicture(now);
        QVERIFY(step.llSkipped >= 0 && step.llWaitUs >= 0);
        skipped += step.llSkipped;
        now += step.llWaitUs;
    }
    // Each time on the timeline is either a picture or a skipped one, with none lost or counted
    // twice.
    QCOMPARE(qint64(pacer.NextIndex()), pictures + skipped);
    const qint64 timelineUs = pacer.NextIndex() * 1000000 / fps;
    // The limit of one picture time holds for the whole hour, so small errors may not add up: at
    // 16 fps, 2 us a picture over 57600 pictures would be 115200 us, beyond the 62500 allowed.
    QVERIFY2(std::abs(timelineUs - now) <= 1000000 / fps,
             qPrintable(QStringLiteral("timeline %1 us, clock %2 us").arg(timelineUs).arg(now)));
}

QTEST_GUILESS_MAIN(TestFramePacer)
#include "tst_framepacer.moc"
