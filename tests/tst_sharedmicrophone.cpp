// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// One owner for the sound device: the settings dialog's level meter and a
// recording use the microphone at the same time, opened and closed in any
// order and from several threads, without one stopping the other's sound.
#include "recording/AudioRecorder.h"
#include "recording/MicrophoneStreams.h"
#include "recording/PortAudioLibrary.h"
#include "support/FileMicrophone.h"
#include "support/MediaProbe.h"
#include "support/MessageBoxCatcher.h"
#include "support/ModalAnswer.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "view/MicrophoneChooser.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QDir>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

class TestSharedMicrophone : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void usersOnManyThreadsShareTheDevice_data();
    void usersOnManyThreadsShareTheDevice();
    void settingsDialogDuringARecording();
};

void TestSharedMicrophone::initTestCase()
{
    av_log_set_level(AV_LOG_ERROR);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestSharedMicrophone::usersOnManyThreadsShareTheDevice_data()
{
    QTest::addColumn<bool>("recording"); // a recorder listens throughout
    QTest::newRow("alone: the library comes and goes") << false;
    QTest::newRow("beside a running recording") << true;
}

// Threads start and stop recorders of the default microphone and list the
// devices, over and over, all at once (as the meter's worker, the GUI
// thread's recording and the audio thread do). Every start succeeds, the
// running recorder never misses its sound, and at the end no stream is open
// and the library is terminated.
void TestSharedMicrophone::usersOnManyThreadsShareTheDevice()
{
    QFETCH(bool, recording);
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    std::atomic<long> llRecorded {0};
    AudioRecorder longRunning;
    if (recording)
        QVERIFY(longRunning.Start(2, 48000, [&](const uint8_t*, int nBytes, int64_t) { llRecorded += nBytes; }));

    constexpr int kThreads = 3, kRounds = 15;
    std::atomic<int> nFailures {0}, nHeard {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                if ((i + t) % 3 == 0) {
                    if (MicrophoneStreams::InputDevices().empty())
                        ++nFailures;
                    continue;
                }
                std::atomic<int> nCalls {0};
                AudioRecorder recorder;
                if (!recorder.Start(2, 48000, [&](const uint8_t*, int, int64_t) { ++nCalls; })) {
                    ++nFailures;
                    continue;
                }
                // A buffer is handed on once the two after it arrived (its
                // time is known then), so each recorder runs long enough for
                // that: its first sound comes some 50 ms after the start.
                std::this_thread::sleep_for(std::chrono::milliseconds(80 + 7 * t));
                recorder.Stop();
                const int nAfterStop = nCalls;
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
                if (nCalls != nAfterStop) // called after Stop returned
                    ++nFailures;
                nHeard += nAfterStop > 0;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    QCOMPARE(nFailures.load(), 0);
    QVERIFY(nHeard.load() > 0);
    if (recording) {
        QCOMPARE(MicrophoneStreams::OpenStreams(), 1);
        // Still recording: more sound arrives after the others have gone.
        const long llBefore = llRecorded;
        QTRY_VERIFY_WITH_TIMEOUT(llRecorded > llBefore + 8 * 4096, 10000);
        longRunning.Stop();
    }
    QCOMPARE(MicrophoneStreams::OpenStreams(), 0);
    QCOMPARE(PortAudioLibrary::Users(), 0);
}

// The settings dialog opened again and again during a recording, each time
// until its meter shows the microphone: the recording goes on, and its file
// holds the microphone's tone from start to end, as long as its pictures.
void TestSharedMicrophone::settingsDialogDuringARecording()
{
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    ScopedSettings settings;
    QTemporaryDir saveDir;
    QVERIFY(saveDir.isValid());
    settings.Settings()->beginGroup(QStringLiteral("Setting"));
    settings.Settings()->setValue(QStringLiteral("SavePath"), saveDir.path());
    settings.Settings()->setValue(QStringLiteral("RecordResolution"), 2);
    settings.Settings()->endGroup();
    ScriptedDeviceMgr mgr;
    mgr.SetFactory([](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        pCamera->SetFrame(picture);
        return pCamera;
    });
    mgr.AddDevice("Cam");

    VideoView view(settings.Settings(), &mgr);
    view.resize(640, 480);
    view.OnReadFrame();
    view.GetRenderWidget()->grab();
    MessageBoxCatcher warnings;
    view.OnSetControlHappend(1);
    QVERIFY2(view.IsRecording(), qPrintable(warnings.Texts().join(' ')));

    constexpr int kOpenings = 6;
    for (int i = 0; i < kOpenings; ++i) {
        bool bMeterMoved = false;
        ModalAnswer::Schedule(
            [&](QWidget* pDialog) {
                auto* pChooser = pDialog->findChild<MicrophoneChooser*>();
                auto* pMeter = pDialog->findChild<QProgressBar*>(QStringLiteral("micLevel"));
                if (pChooser && pMeter) {
                    bMeterMoved = QTest::qWaitFor([&] { return pChooser->IsListed() && pMeter->value() > 50; }, 10000);
                }
                QMetaObject::invokeMethod(pDialog, "reject", Qt::QueuedConnection);
            },
            10000);
        view.OnSetControlHappend(2); // the settings dialog, modal
        QVERIFY2(bMeterMoved, qPrintable(QStringLiteral("opening %1").arg(i + 1)));
        QVERIFY(view.IsRecording());
        QCOMPARE(MicrophoneStreams::OpenStreams(), 1); // the recording's, shared
        QTest::qWait(100);
    }
    view.OnSetControlHappend(1);
    QVERIFY(!view.IsRecording());
    QCOMPARE(warnings.Count(), 0);
    QCOMPARE(MicrophoneStreams::OpenStreams(), 0);

    const QStringList files = QDir(saveDir.path() + QStringLiteral("/Record")).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    MediaProbe probe(saveDir.path() + QStringLiteral("/Record/") + files.first());
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.Streams().size(), 2);
    const MediaProbe::Stream& audio = probe.Streams()[0];
    const MediaProbe::Stream& video = probe.Streams()[1];
    QCOMPARE(audio.nDecodeErrors, 0);
    QVERIFY2(std::abs(audio.dDurationSeconds - video.dDurationSeconds) <= 0.1,
             qPrintable(
                 QStringLiteral("sound %1 s, pictures %2 s").arg(audio.dDurationSeconds).arg(video.dDurationSeconds)));
    // The tone (amplitude 8000 of 32767, RMS 0.173) throughout: a stream
    // stopped by the dialog would have left silence in the file.
    const double dToneRms = FileMicrophone::kToneAmplitude / 32768.0 / std::sqrt(2.0);
    QVERIFY2(audio.dSoundRms > 0.85 * dToneRms, qPrintable(QString::number(audio.dSoundRms)));
}

QTEST_MAIN(TestSharedMicrophone)
#include "tst_sharedmicrophone.moc"
