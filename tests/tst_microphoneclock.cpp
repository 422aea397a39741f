// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Dating the microphone's buffers: by the sound's own frame count after its
// most prompt delivery, through late deliveries and lost sound. A buffer is
// dated once the kLookahead after it have arrived.
#include "recording/MicrophoneClock.h"

#include <QtTest>

namespace {

constexpr int kRate = 48000;
constexpr int kFrames = 1024; // 21.3 ms a buffer

// When buffer i's first frame was captured, from the first one's capture.
qint64 At(int i)
{
    return qint64(i) * kFrames * 1000000 / kRate;
}

// One delivery: when it arrived, in microseconds from the start.
using Arrivals = QVector<qint64>;

} // namespace

class TestMicrophoneClock : public QObject
{
    Q_OBJECT
private slots:
    void datesFollowTheSound_data();
    void datesFollowTheSound();
};

void TestMicrophoneClock::datesFollowTheSound_data()
{
    QTest::addColumn<Arrivals>("arrivals");
    // The capture time each buffer should be given, in microseconds from the
    // capture of the first frame (which is 10 ms before the first arrival
    // less a buffer).
    QTest::addColumn<Arrivals>("expected");

    auto prompt = [](int n) {
        Arrivals a;
        for (int i = 0; i < n; ++i)
            a << 10000 + At(i + 1);
        return a;
    };
    auto dates = [](int n, qint64 llFrom = 0, int nFirst = 0) {
        Arrivals d;
        for (int i = nFirst; i < nFirst + n; ++i)
            d << llFrom + At(i);
        return d;
    };
    QTest::newRow("delivered on time") << prompt(5) << dates(5);
    {
        // The machine stalls for 150 ms after the second buffer; the waiting
        // buffers then come at once: nothing was lost.
        Arrivals a = prompt(2);
        for (int i = 2; i < 9; ++i)
            a << 10000 + At(3) + 150000 + (i - 2) * 100;
        a << 10000 + At(10);
        QTest::newRow("late, then all at once: a backlog, dates kept") << a << dates(10);
    }
    {
        // 120 ms of sound lost during a stall: the buffers after it come at
        // the sound's pace, 120 ms later than their count says, and are
        // dated so. The first of them may hold sound from before the loss
        // (it came late with the rest): it goes halfway.
        Arrivals a = prompt(3);
        for (int i = 3; i < 14; ++i)
            a << 10000 + At(i + 1) + 120000;
        Arrivals d = dates(3) << At(3) + 60000;
        for (int i = 4; i < 14; ++i)
            d << At(i) + 120000;
        QTest::newRow("sound lost: dated by the sound's pace from the buffer after the loss on") << a << d;
    }
    {
        // The same loss, the buffers after it delivered two at a time.
        Arrivals a = prompt(3);
        for (int i = 3; i < 14; ++i)
            a << 10000 + At(i + 1 + (i % 2)) + 120000;
        Arrivals d = dates(3) << At(3) + 60000;
        for (int i = 4; i < 14; ++i)
            d << At(i) + 120000;
        QTest::newRow("sound lost, delivered in pairs") << a << d;
    }
    {
        // Two losses close together, 30 and 50 ms.
        Arrivals a = prompt(3);
        for (int i = 3; i < 8; ++i)
            a << 10000 + At(i + 1) + 30000;
        for (int i = 8; i < 14; ++i)
            a << 10000 + At(i + 1) + 80000;
        Arrivals d = dates(3) << At(3) + 15000;
        for (int i = 4; i < 8; ++i)
            d << At(i) + 30000;
        d << At(8) + 55000;
        for (int i = 9; i < 14; ++i)
            d << At(i) + 80000;
        QTest::newRow("two losses in a row") << a << d;
    }
    {
        // The first buffer arrives late (the stream was starting); the next
        // ones on time: the start is taken from them, the first one too.
        Arrivals a = prompt(4);
        a[0] += 30000;
        QTest::newRow("a late first delivery is dated by the ones after it") << a << dates(4);
    }
    {
        // Deliveries a little late now and then: no change.
        Arrivals a = prompt(6);
        a[2] += MicrophoneClock::kLateUs - 2000;
        a[3] += MicrophoneClock::kLateUs - 1000;
        a[4] += MicrophoneClock::kLateUs - 3000;
        QTest::newRow("jitter is not loss") << a << dates(6);
    }
}

void TestMicrophoneClock::datesFollowTheSound()
{
    QFETCH(Arrivals, arrivals);
    QFETCH(Arrivals, expected);
    const int64_t llBase = 5000000; // CaptureClock time of the first frame's capture
    MicrophoneClock clock(kRate);
    Arrivals dated;
    for (qint64 llArrival : arrivals) {
        int64_t llCaptureUs = 0;
        if (clock.Add(kFrames, llBase + llArrival, llCaptureUs))
            dated << llCaptureUs - llBase - 10000;
    }
    // The last ones wait for deliveries that do not come.
    QCOMPARE(dated.size(), expected.size() - MicrophoneClock::kLookahead);
    for (int i = 0; i < dated.size(); ++i)
        QVERIFY2(std::abs(dated[i] - expected[i]) <= 1,
                 qPrintable(QStringLiteral("buffer %1: dated %2, expected %3").arg(i).arg(dated[i]).arg(expected[i])));
}

QTEST_GUILESS_MAIN(TestMicrophoneClock)
#include "tst_microphoneclock.moc"
