// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Placing pictures and sound of a recording by their capture times, on a
// scripted clock: slots of pictures, where a sound marker lands, what is
// filled with silence or cut, and that both streams end together.
#include "recording/RecordingTimeline.h"

#include <QtTest>

#include <cmath>
#include <vector>

namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kChunk = 1024;
constexpr int16_t kMarker = 30000;
constexpr int16_t kQuiet = 100;

struct Sighting
{
    qint64 llCaptureUs;
    qint64 llNowUs;
};

} // namespace

Q_DECLARE_METATYPE(QVector<Sighting>)

class TestRecordingTimeline : public QObject
{
    Q_OBJECT
private slots:
    void picturesGoToTheirSlots_data();
    void picturesGoToTheirSlots();
    void soundMarkerLandsAtItsTime_data();
    void soundMarkerLandsAtItsTime();
    void soundWaitsForThePictures();
    void silenceForLostSoundIsShortenedWhenTheLossWasSmaller();
    void noSoundAtAllIsSilence();
};

void TestRecordingTimeline::picturesGoToTheirSlots_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<QVector<Sighting>>("sightings"); // capture time, time seen (ms)
    QTest::addColumn<QVector<qint64>>("expected");    // slots; -1: nothing written

    QTest::newRow("camera at the frame rate")
        << 20 << QVector<Sighting> {{0, 120}, {50, 170}, {100, 220}, {150, 270}} << QVector<qint64> {0, 1, 2, 3};
    QTest::newRow("slower camera seen twice: the second adds nothing")
        << 20 << QVector<Sighting> {{0, 120}, {0, 170}, {100, 220}, {100, 270}, {200, 320}}
        << QVector<qint64> {0, -1, 2, -1, 4};
    QTest::newRow("frozen picture moves on with the clock, a slot behind it")
        << 20 << QVector<Sighting> {{0, 100}, {0, 150}, {0, 200}, {0, 250}, {0, 300}}
        << QVector<qint64> {0, -1, 1, 2, 3};
    QTest::newRow("faster camera: a picture whose slot is taken is left out rather than placed late")
        << 20 << QVector<Sighting> {{0, 100}, {5, 150}, {20, 200}, {30, 230}, {100, 250}}
        << QVector<qint64> {0, -1, -1, -1, 2};
    QTest::newRow("30 fps camera sampled at 20 fps: every slot, no picture late")
        << 20 << QVector<Sighting> {{0, 10}, {33, 60}, {67, 110}, {133, 160}, {167, 210}, {233, 260}}
        << QVector<qint64> {0, -1, 1, 2, 3, 4};
    QTest::newRow("a picture left out and then frozen moves on with the clock")
        << 20 << QVector<Sighting> {{0, 10}, {5, 60}, {5, 110}, {5, 160}, {5, 210}}
        << QVector<qint64> {0, -1, -1, 1, 2};
    QTest::newRow("10 fps: placed a little early, never more than 40 ms late")
        << 10 << QVector<Sighting> {{0, 10}, {140, 160}, {145, 180}, {345, 360}} << QVector<qint64> {0, 1, -1, 3};
    QTest::newRow("a gap keeps the later pictures in their place")
        << 25 << QVector<Sighting> {{1000, 1100}, {1040, 1140}, {1600, 1700}} << QVector<qint64> {0, 1, 15};
    QTest::newRow("no capture times: one after the other")
        << 20 << QVector<Sighting> {{-1, 0}, {-1, 0}, {-1, 0}} << QVector<qint64> {0, 1, 2};
    QTest::newRow("a time from the future opens no gap")
        << 20 << QVector<Sighting> {{0, 100}, {10000, 200}} << QVector<qint64> {0, 5};
}

void TestRecordingTimeline::picturesGoToTheirSlots()
{
    QFETCH(int, fps);
    QFETCH(QVector<Sighting>, sightings);
    QFETCH(QVector<qint64>, expected);
    RecordingTimeline timeline(fps, kRate, kChannels);
    QVector<qint64> placed;
    for (const Sighting& s : sightings)
        placed << timeline.PlacePicture(s.llCaptureUs < 0 ? -1 : s.llCaptureUs * 1000, s.llNowUs * 1000);
    QCOMPARE(placed, expected);
}

void TestRecordingTimeline::soundMarkerLandsAtItsTime_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<int>("soundStartMs"); // first sound, against the first picture
    QTest::addColumn<int>("jitterMs");     // error of each chunk's capture time, alternating sign
    QTest::addColumn<int>("lostFromMs");   // sound missing from here (-1: none) ...
    QTest::addColumn<int>("lostMs");       // ... for this long
    QTest::addColumn<double>("speed");     // sound delivered per time (1: a true microphone)
    QTest::addColumn<int>("toleranceMs");

    QTest::newRow("sound from before the first picture") << 25 << -300 << 0 << -1 << 0 << 1.0 << 0;
    QTest::newRow("sound starts after the first picture") << 20 << 150 << 0 << -1 << 0 << 1.0 << 0;
    QTest::newRow("capture times with jitter") << 10 << -50 << 6 << -1 << 0 << 1.0 << 6;
    QTest::newRow("sound lost for 200 ms") << 25 << -100 << 0 << 300 << 200 << 1.0 << 0;
    // Cut back to its times whenever it is kResyncUs ahead.
    QTest::newRow("more sound than time")
        << 20 << -100 << 0 << -1 << 0 << 1.1 << int(RecordingTimeline::kResyncUs / 1000);
}

// A sound marker captured at the same instant as a picture (1.2 s after the
// first one) lands in the file's sound where that picture's slot begins:
// within a sample for a true microphone, the encoder's priming counted.
void TestRecordingTimeline::soundMarkerLandsAtItsTime()
{
    QFETCH(int, fps);
    QFETCH(int, soundStartMs);
    QFETCH(int, jitterMs);
    QFETCH(int, lostFromMs);
    QFETCH(int, lostMs);
    QFETCH(double, speed);
    QFETCH(int, toleranceMs);
    const int kDelay = 1024;
    const qint64 llStart = 5000000; // first picture's capture time
    const qint64 llMarker = llStart + 1200000;
    const qint64 llEnd = llStart + 2000000;

    RecordingTimeline timeline(fps, kRate, kChannels);
    timeline.SetSoundDelay(kDelay);
    std::vector<int16_t> file;
    std::vector<int16_t> out;
    auto takeDue = [&](bool bFinal) {
        while (timeline.TakeSound(kChunk, bFinal, out))
            file.insert(file.end(), out.begin(), out.end());
    };

    // Sound chunks and pictures in the order they would arrive: a chunk when
    // its last sample is captured, a picture 100 ms after its capture.
    const qint64 llSoundStart = llStart + soundStartMs * 1000;
    auto chunkStart = [&](int n) { return llSoundStart + qint64(std::llround(n * kChunk * 1e6 / kRate / speed)); };
    int nChunk = 0;
    qint64 llSoundUs = chunkStart(0); // capture time of the next chunk
    // The first sample captured at or after the marker's time.
    const qint64 llMarkerFrame = qint64(std::ceil((llMarker - llSoundStart) * 1e-6 * kRate * speed - 1e-6));
    qint64 llPicture = 0;
    const qint64 llSlotUs = 1000000 / fps;
    for (qint64 llNow = llStart - 400000; llNow <= llEnd + 100000; llNow += 1000) {
        const qint64 llNextChunkDone = chunkStart(nChunk + 1);
        if (llNow >= llNextChunkDone) {
            std::vector<int16_t> chunk(kChunk * kChannels, kQuiet);
            const qint64 llFirst = qint64(nChunk) * kChunk;
            if (llMarkerFrame >= llFirst && llMarkerFrame < llFirst + kChunk)
                chunk[2 * (llMarkerFrame - llFirst)] = chunk[2 * (llMarkerFrame - llFirst) + 1] = kMarker;
            const qint64 llJitter = (nChunk % 2 ? 1 : -1) * jitterMs * 1000;
            const bool bLost = lostFromMs >= 0 && llSoundUs >= llStart + lostFromMs * 1000
                               && llSoundUs < llStart + (lostFromMs + lostMs) * 1000;
            if (!bLost)
                timeline.AddSound(chunk.data(), kChunk, llSoundUs + llJitter, llNow);
            llSoundUs = llNextChunkDone;
            ++nChunk;
        }
        const qint64 llCapture = llStart + llPicture * llSlotUs;
        if (llCapture <= llEnd && llNow >= llCapture + 100000) {
            timeline.PlacePicture(llCapture, llNow);
            ++llPicture;
            takeDue(false);
        }
    }
    takeDue(true);

    // Where the marker is, in file time (the priming frames come first).
    qint64 llFound = -1;
    for (size_t i = 0; i < file.size(); i += 2) {
        if (file[i] == kMarker) {
            llFound = qint64(i / 2) + kDelay;
            break;
        }
    }
    const qint64 llExpected = (llMarker - llStart) * kRate / 1000000;
    QVERIFY2(llFound >= 0, "the marker is missing");
    const qint64 llTolerance = qint64(toleranceMs) * kRate / 1000 + 1;
    QVERIFY2(std::llabs(llFound - llExpected) <= llTolerance,
             qPrintable(QStringLiteral("marker at frame %1, expected %2").arg(llFound).arg(llExpected)));

    // Both streams end together: the sound (priming included) lasts as long
    // as the pictures, to within one encoder frame.
    const double dVideo = double(timeline.VideoSlots()) / fps;
    const double dSound = double(file.size() / 2 + kDelay) / kRate;
    QVERIFY2(std::abs(dSound - dVideo) <= double(kChunk) / kRate,
             qPrintable(QStringLiteral("sound %1 s, pictures %2 s").arg(dSound).arg(dVideo)));
    QVERIFY(std::abs(dSound - dVideo) <= 1.0 / fps);
}

// Sound is handed out only up to the end of the pictures placed so far.
void TestRecordingTimeline::soundWaitsForThePictures()
{
    RecordingTimeline timeline(20, kRate, kChannels);
    std::vector<int16_t> chunk(kChunk * kChannels, kQuiet);
    std::vector<int16_t> out;
    const qint64 llChunkUs = qint64(kChunk) * 1000000 / kRate;
    for (int i = 0; i < 20; ++i)
        timeline.AddSound(chunk.data(), kChunk, 1000000 + i * llChunkUs, 1000000 + (i + 1) * llChunkUs);
    QVERIFY(!timeline.TakeSound(kChunk, false, out)); // no picture yet: nothing starts
    timeline.PlacePicture(1000000, 1100000);          // slot 0: 50 ms, 2400 frames
    QVERIFY(timeline.TakeSound(kChunk, false, out));
    QVERIFY(timeline.TakeSound(kChunk, false, out));
    QVERIFY(!timeline.TakeSound(kChunk, false, out)); // 3072 would pass the pictures' end
    QCOMPARE(timeline.SoundTaken(), qint64(2048));
    QVERIFY(timeline.TakeSound(kChunk, true, out)); // the end: up to the last picture
    QVERIFY(!timeline.TakeSound(kChunk, true, out));
    QCOMPARE(out, std::vector<int16_t>(kChunk * kChannels, kQuiet));
}

// A microphone that never delivers gives silence as long as the pictures,
// not a recording that stalls.
// Lost sound first seemed 60 ms long (the buffer after it dated 60 ms late),
// the buffers after that say 40 ms: the silence put in is shortened while it
// waits, so a marker after the loss lands at its time.
void TestRecordingTimeline::silenceForLostSoundIsShortenedWhenTheLossWasSmaller()
{
    RecordingTimeline timeline(20, kRate, kChannels);
    std::vector<int16_t> chunk(kChunk * kChannels, kQuiet);
    std::vector<int16_t> out, file;
    const qint64 llStart = 1000000;
    auto at = [](int nFrames) { return qint64(nFrames) * 1000000 / kRate; };
    // Ten chunks in a row, the first picture at the start: sound handed out.
    for (int i = 0; i < 10; ++i)
        timeline.AddSound(chunk.data(), kChunk, llStart + at(i * kChunk), llStart + at((i + 1) * kChunk));
    timeline.PlacePicture(llStart, llStart + 100000);
    while (timeline.TakeSound(kChunk, false, out))
        file.insert(file.end(), out.begin(), out.end());
    QVERIFY(timeline.SoundTaken() > 0);
    // 40 ms lost; the first chunk after it dated 60 ms late, the rest right.
    const qint64 llLoss = 40000;
    timeline.AddSound(chunk.data(), kChunk, llStart + at(10 * kChunk) + 60000, 0);
    std::vector<int16_t> marked = chunk;
    marked[0] = marked[1] = kMarker;
    timeline.AddSound(chunk.data(), kChunk, llStart + at(11 * kChunk) + llLoss, 0);
    timeline.AddSound(marked.data(), kChunk, llStart + at(12 * kChunk) + llLoss, 0);
    for (int i = 13; i < 20; ++i)
        timeline.AddSound(chunk.data(), kChunk, llStart + at(i * kChunk) + llLoss, 0);
    for (int n = 1; n * 50000 < at(20 * kChunk); ++n)
        timeline.PlacePicture(llStart + n * 50000, llStart + n * 50000 + 100000);
    while (timeline.TakeSound(kChunk, false, out))
        file.insert(file.end(), out.begin(), out.end());
    qint64 llFound = -1;
    for (size_t i = 0; i < file.size(); i += kChannels) {
        if (file[i] == kMarker) {
            llFound = qint64(i / kChannels);
            break;
        }
    }
    const qint64 llExpected = 12 * kChunk + llLoss * kRate / 1000000;
    QVERIFY2(std::llabs(llFound - llExpected) <= 1,
             qPrintable(QStringLiteral("marker at frame %1, expected %2").arg(llFound).arg(llExpected)));
}

void TestRecordingTimeline::noSoundAtAllIsSilence()
{
    RecordingTimeline timeline(25, kRate, kChannels);
    std::vector<int16_t> out;
    for (int i = 0; i < 50; ++i)
        timeline.PlacePicture(i * 40000, i * 40000 + 100000);
    qint64 llFrames = 0;
    while (timeline.TakeSound(kChunk, false, out))
        llFrames += kChunk;
    QVERIFY(llFrames > 0); // more than a second overdue: silence stands in
    while (timeline.TakeSound(kChunk, true, out))
        llFrames += kChunk;
    QVERIFY(std::abs(double(llFrames) / kRate - 2.0) <= double(kChunk) / kRate);
    QCOMPARE(out, std::vector<int16_t>(kChunk * kChannels, 0));
}

QTEST_GUILESS_MAIN(TestRecordingTimeline)
#include "tst_recordingtimeline.moc"
