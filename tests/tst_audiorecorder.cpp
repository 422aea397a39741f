// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Microphone capture through PortAudio from the file-backed ALSA microphone.
#include "recording/AudioRecorder.h"
#include "sources/CaptureClock.h"
#include "support/FileMicrophone.h"

#include <QtTest>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

class TestAudioRecorder : public QObject
{
    Q_OBJECT

private slots:
    void deliversWholeStereoBuffersOfTheInput();
    void noInputDeviceFailsToStart();
};

// Each callback carries 1024 frames x 2 channels x 2 bytes; the samples are
// the ones the microphone produced, and nothing arrives after Stop returns.
void TestAudioRecorder::deliversWholeStereoBuffersOfTheInput()
{
    FileMicrophone mic;
    QVERIFY(mic.IsValid());

    std::mutex mutex;
    std::vector<int> sizes;
    double squares = 0;
    long long samples = 0;
    int unequalChannels = 0;
    int timesInTheFuture = 0;
    int timesBeforeStart = 0;
    AudioRecorder recorder;
    const int64_t llStart = CaptureClock::NowUs();
    QVERIFY(recorder.Start(2, 48000, [&](const uint8_t* pData, int nBytes, int64_t llCaptureUs) {
        const auto* pcm = reinterpret_cast<const int16_t*>(pData);
        const int64_t llNow = CaptureClock::NowUs();
        std::lock_guard<std::mutex> lock(mutex);
        sizes.push_back(nBytes);
        // Captured before it is handed on, after the stream was asked for.
        if (llCaptureUs > llNow)
            ++timesInTheFuture;
        if (llCaptureUs < llStart - 1000000)
            ++timesBeforeStart;
        for (int i = 0; i + 1 < nBytes / 2; i += 2) {
            if (pcm[i] != pcm[i + 1])
                ++unequalChannels;
            squares += double(pcm[i]) * pcm[i];
            ++samples;
        }
    }));
    auto calls = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return sizes.size();
    };
    QTRY_VERIFY_WITH_TIMEOUT(calls() >= 20, 20000);
    recorder.Stop();
    const size_t afterStop = calls();
    QTest::qWait(200);
    QCOMPARE(calls(), afterStop);

    std::lock_guard<std::mutex> lock(mutex);
    for (int size : sizes)
        QCOMPARE(size, AudioRecorder::kFramesPerBuffer * 2 * 2);
    QCOMPARE(unequalChannels, 0);
    QCOMPARE(timesInTheFuture, 0);
    QCOMPARE(timesBeforeStart, 0);
    const double rms = std::sqrt(squares / double(samples));
    const double expected = FileMicrophone::kToneAmplitude / std::sqrt(2.0);
    QVERIFY2(std::abs(rms - expected) < 0.05 * expected, qPrintable(QString::number(rms)));
}

void TestAudioRecorder::noInputDeviceFailsToStart()
{
    FileMicrophone mic(FileMicrophone::Kind::Absent);
    QVERIFY(mic.IsValid());
    std::atomic<int> calls {0};
    AudioRecorder recorder;
    QVERIFY(!recorder.Start(2, 48000, [&](const uint8_t*, int, int64_t) { ++calls; }));
    recorder.Stop(); // harmless without a stream
    QCOMPARE(calls.load(), 0);
}

QTEST_GUILESS_MAIN(TestAudioRecorder)
#include "tst_audiorecorder.moc"
