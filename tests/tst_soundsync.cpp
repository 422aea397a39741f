// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Sound in step with the pictures in recordings made the way a teacher makes
// them: the program's window records a USB camera (the scripted V4L2 device,
// 30 pictures a second, each buffer stamped on CLOCK_MONOTONIC when its
// picture is complete) at 20 pictures a second, with a microphone paced in
// real time (a PulseAudio server of the test's own) that clicks at uneven
// gaps. Several recordings in a row; every click and every picture is read
// back from the file and compared with the instant it was made.
#include "app/Stagora.h"
#include "sources/CaptureClock.h"
#include "sources/DeviceMgr.h"
#include "sources/uvc/UvcDeviceList.h"
#include "support/FakeV4l2Io.h"
#include "support/JpegSamples.h"
#include "support/MediaProbe.h"
#include "support/MessageBoxCatcher.h"
#include "support/ModalAnswer.h"
#include "support/PortAudioProbe.h"
#include "support/PulseMicrophone.h"
#include "support/ScopedSettings.h"
#include "view/IVideoRender.h"
#include "view/VideoView.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <linux/videodev2.h>
#include <turbojpeg.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace {

constexpr int kCameraFps = 30;
constexpr int kRecordFps = 20; // "FPS" 2
// A click this soon after the microphone lost sound (the test's own source
// on a busy machine) is marked in the report; it is held to the bounds like
// any other.
constexpr int64_t kAfterLossUs = 300000;
constexpr int kBits = 12; // picture numbers 0 .. 4095

// The camera picture numbered n: kBits columns, each white above and black
// below for a 1, the other way round for a 0.
QImage NumberedPicture(const QSize& size, int n)
{
    QImage image(size, QImage::Format_RGB32);
    const int w = size.width(), h = size.height();
    for (int b = 0; b < kBits; ++b) {
        const bool bOne = (n >> b) & 1;
        const QRgb top = bOne ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
        const QRgb bottom = bOne ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            std::fill(line + b * w / kBits, line + (b + 1) * w / kBits, y < h / 2 ? top : bottom);
        }
    }
    return image;
}

// The number a decoded picture shows; -1 when a column cannot be read.
int ReadNumber(const QImage& picture)
{
    const int w = picture.width(), h = picture.height();
    int n = 0;
    for (int b = 0; b < kBits; ++b) {
        const int x = (2 * b + 1) * w / (2 * kBits);
        const int top = qGray(picture.pixel(x, h / 4)), bottom = qGray(picture.pixel(x, 3 * h / 4));
        if (std::abs(top - bottom) < 128)
            return -1;
        if (top > bottom)
            n |= 1 << b;
    }
    return n;
}

// A 30 fps USB camera: numbered pictures, each buffer stamped when the
// picture is complete (the moment it is handed over).
class CameraFeeder
{
public:
    CameraFeeder(FakeV4l2Io& io, const QSize& size)
        : m_io(io)
        , m_size(size)
    {
        m_thread = std::thread([this] { Run(); });
    }
    ~CameraFeeder()
    {
        m_bRunning = false;
        m_thread.join();
    }
    // The stamp of picture n (-1: not made).
    int64_t StampOf(int n)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_stamps.find(n);
        return it != m_stamps.end() ? it->second : -1;
    }

private:
    void Run()
    {
        const int64_t llStart = CaptureClock::NowUs();
        for (int n = 0; m_bRunning; ++n) {
            const std::vector<uint8_t> jpeg =
                JpegSamples::Turbo(NumberedPicture(m_size, n % (1 << kBits)), TJSAMP_420, 85);
            const int64_t llDue = llStart + int64_t(n + 1) * 1000000 / kCameraFps;
            while (m_bRunning && CaptureClock::NowUs() < llDue)
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            const int64_t llStamp = CaptureClock::NowUs();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_stamps[n % (1 << kBits)] = llStamp;
            }
            m_io.PushSample(jpeg, llStamp);
        }
    }

    FakeV4l2Io& m_io;
    const QSize m_size;
    std::atomic<bool> m_bRunning {true};
    std::mutex m_mutex;
    std::map<int, int64_t> m_stamps;
    std::thread m_thread;
};

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Click
{
    int nRecording;
    int64_t llWrittenUs;
    bool bAfterLoss; // the microphone lost sound shortly before
};

struct Figures
{
    double dWorst = 0;  // the largest offset of a click held to the bounds
    int nAfterLoss = 0; // clicks just after the microphone lost sound
};

// One recording read back: every picture against its capture time, every
// click against the pictures of its moment (and, with a probe, beside
// PortAudio's own estimate of the same click), all within -40/+60 ms, also
// just after lost sound.
void CheckRecording(const QString& strFile, int r, const std::vector<Click>& vecClicks, CameraFeeder& feeder,
                    const PortAudioProbe* pProbe, Figures& figures)
{
    // Each picture's place in the file against its capture time, counted
    // from the file's first picture.
    struct Placed
    {
        double dSeconds;       // in the file
        int64_t llStampUs;     // captured
        int64_t llNextStampUs; // the camera's next picture captured (-1: none)
    };
    std::vector<Placed> pictures;
    int nUnread = 0;
    std::map<int, bool> seen;
    MediaProbe probe(strFile, [&](double dSeconds, const QImage& picture) {
        const int n = ReadNumber(picture);
        if (n < 0) {
            ++nUnread;
            return;
        }
        if (seen[n]) // a picture held on: not a new place
            return;
        seen[n] = true;
        pictures.push_back({dSeconds, feeder.StampOf(n), feeder.StampOf((n + 1) % (1 << kBits))});
    });
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.Streams().size(), 2);
    const MediaProbe::Stream& audio = probe.Streams()[0];
    QVERIFY2(pictures.size() >= 3, qPrintable(QString::number(pictures.size())));
    QCOMPARE(nUnread, 0);
    const int64_t llT0 = pictures.front().llStampUs;
    QVERIFY(llT0 > 0);
    // How late each picture stands against its capture time (negative:
    // early), and how long a newer camera picture already existed then.
    std::vector<double> vecPictureErrors, vecStale;
    for (const Placed& p : pictures) {
        vecPictureErrors.push_back(p.dSeconds - double(p.llStampUs - llT0) / 1e6);
        vecStale.push_back(p.llNextStampUs > p.llStampUs ? p.dSeconds - double(p.llNextStampUs - llT0) / 1e6
                                                         : vecPictureErrors.back());
    }
    const auto [minPicture, maxPicture] = std::minmax_element(vecPictureErrors.begin(), vecPictureErrors.end());
    qInfo("recording %d: %d pictures placed %+.1f .. %+.1f ms from their capture times", r + 1, int(pictures.size()),
          *minPicture * 1000, *maxPicture * 1000);
    // Each in the slot nearest its time less 10 ms (half a picture time
    // either way; 1 ms to spare for rounding), or a later one while it
    // was still on screen: at most 150 ms after a newer camera picture
    // was captured (the view's own delay on a busy machine).
    const double dStalest = *std::max_element(vecStale.begin(), vecStale.end());
    QVERIFY2(*minPicture >= -0.5 / kRecordFps - 0.011 && dStalest <= 0.150,
             qPrintable(QStringLiteral("recording %1: pictures %2 ms early, shown %3 ms after a newer one")
                            .arg(r + 1)
                            .arg(*minPicture * 1000)
                            .arg(dStalest * 1000)));

    QCOMPARE(audio.vecLoudSeconds.size(), int(vecClicks.size()));
    for (size_t i = 0; i < vecClicks.size(); ++i) {
        const double dExpected = double(vecClicks[i].llWrittenUs - llT0) / 1e6;
        const double dSoundError = audio.vecLoudSeconds[int(i)] - dExpected;
        // The pictures of that moment: where they stand against their own times.
        std::vector<double> vecNear;
        for (size_t k = 0; k < pictures.size(); ++k) {
            if (std::abs(double(pictures[k].llStampUs - llT0) / 1e6 - dExpected) <= 0.5)
                vecNear.push_back(vecPictureErrors[k]);
        }
        const double dOffset = dSoundError - Median(vecNear);
        qInfo("recording %d, click %d: sound %+.1f ms from its instant, pictures %+.1f ms: sound %+.1f ms "
              "against the pictures",
              r + 1, int(i + 1), dSoundError * 1000, Median(vecNear) * 1000, dOffset * 1000);
        PortAudioProbe::Onset onset {};
        if (pProbe && pProbe->Nearest(vecClicks[i].llWrittenUs, onset))
            qInfo("  beside it, a stream of its own: PortAudio's capture time %+.1f ms, the frame count from the "
                  "most prompt arrival %+.1f ms from the instant",
                  onset.llAdcUs >= 0 ? double(onset.llAdcUs - vecClicks[i].llWrittenUs) / 1000 : qQNaN(),
                  double(onset.llCountUs - vecClicks[i].llWrittenUs) / 1000);
        if (vecClicks[i].bAfterLoss) {
            ++figures.nAfterLoss;
            qInfo("  (just after the microphone lost sound)");
        }
        if (std::abs(dOffset) > std::abs(figures.dWorst))
            figures.dWorst = dOffset;
        QVERIFY2(dOffset >= -0.040 && dOffset <= 0.060,
                 qPrintable(QStringLiteral("recording %1, click %2: sound %3 ms against the pictures")
                                .arg(r + 1)
                                .arg(i + 1)
                                .arg(dOffset * 1000, 0, 'f', 1)));
    }
}

// Every recording in strFolder (nRecordings of them, in the order made) read
// back and checked with its clicks.
void CheckRecordings(const QString& strFolder, int nRecordings, const std::vector<Click>& clicks, CameraFeeder& feeder,
                     const PortAudioProbe* pProbe, Figures& figures)
{
    const QStringList files = QDir(strFolder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), nRecordings);
    for (int r = 0; r < files.size(); ++r) {
        std::vector<Click> vecClicks;
        for (const Click& c : clicks)
            if (c.nRecording == r)
                vecClicks.push_back(c);
        CheckRecording(strFolder + QLatin1Char('/') + files[r], r, vecClicks, feeder, pProbe, figures);
        if (QTest::currentTestFailed())
            return;
    }
}

// The save folder, 20 pictures a second, the recording size.
void StoreSettings(ScopedSettings& settings, const QString& strFolder, int nRecordResolution)
{
    settings.Settings()->beginGroup(QStringLiteral("Setting"));
    settings.Settings()->setValue(QStringLiteral("SavePath"), strFolder);
    settings.Settings()->setValue(QStringLiteral("FPS"), 2);
    settings.Settings()->setValue(QStringLiteral("RecordResolution"), nRecordResolution);
    settings.Settings()->endGroup();
}

// One USB camera of that size at kCameraFps.
void DescribeCamera(FakeV4l2Io& io, const QSize& size)
{
    io.m_vecNodes = {{"/dev/video0", "Camera", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING, true}};
    io.m_vecSizes = {{uint32_t(size.width()), uint32_t(size.height()), {{1, kCameraFps}}}};
}

// Clicks at uneven gaps from a thread of its own, so that the window's
// thread stays free for the buttons and dialogs meanwhile.
class Clicker
{
public:
    Clicker(PulseMicrophone& mic, int nRecording, QVector<int> gapsMs)
    {
        m_thread = std::thread([this, &mic, nRecording, gapsMs] {
            int64_t llNext = CaptureClock::NowUs() + 300000;
            for (int nGap : gapsMs) {
                llNext += int64_t(nGap) * 1000;
                const int64_t llWritten = mic.ClickAt(llNext);
                std::lock_guard<std::mutex> lock(m_mutex);
                m_clicks.push_back({nRecording, llWritten, mic.LastDropUs() >= llWritten - kAfterLossUs});
            }
            m_bDone = true;
        });
    }
    ~Clicker() { m_thread.join(); }
    bool IsDone() const { return m_bDone; }
    std::vector<Click> Clicks()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_clicks;
    }

private:
    std::mutex m_mutex;
    std::vector<Click> m_clicks;
    std::atomic<bool> m_bDone {false};
    std::thread m_thread;
};

} // namespace

class TestSoundSync : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void soundInStepInEveryRecording_data();
    void soundInStepInEveryRecording();
    void soundInStepOnTheUserPath_data();
    void soundInStepOnTheUserPath();
};

void TestSoundSync::initTestCase()
{
    av_log_set_level(AV_LOG_ERROR);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestSoundSync::soundInStepInEveryRecording_data()
{
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<int>("recordResolution");
    QTest::newRow("1280x720 camera, 720P box") << QSize(1280, 720) << 0;
}

// Every click is heard within -40/+60 ms (EBU R37: sound at most 40 ms ahead
// of, or 60 ms behind, its picture) of the pictures taken at the same
// instant, in every one of several recordings.
void TestSoundSync::soundInStepInEveryRecording()
{
    QFETCH(QSize, camera);
    QFETCH(int, recordResolution);
    PulseMicrophone mic;
    QVERIFY2(mic.IsValid(), qPrintable(mic.Reason()));
    ScopedSettings settings;
    QTemporaryDir saveDir;
    QVERIFY(saveDir.isValid());
    StoreSettings(settings, saveDir.path(), recordResolution);
    FakeV4l2Io io;
    DescribeCamera(io, camera);
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);

    Stagora window(settings.Settings(), &mgr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    VideoView* pView = window.GetVideoView();
    QVERIFY(pView->GetCamera());
    CameraFeeder feeder(io, camera);
    QTRY_VERIFY_WITH_TIMEOUT(pView->GetFrameWidth() == camera.width(), 10000);
    QTest::qWait(300);

    // Uneven gaps between the clicks, a different set in each recording.
    const QVector<QVector<int>> gapsMs = {{450, 730, 380, 910, 560},
                                          {610, 340, 820, 470},
                                          {390, 700, 530, 860, 420, 980, 610, 750, 440, 890, 570, 1020, 480, 830}};
    std::vector<Click> clicks;
    MessageBoxCatcher warnings;
    for (int r = 0; r < gapsMs.size(); ++r) {
        pView->OnSetControlHappend(1);
        QVERIFY2(pView->IsRecording(), qPrintable(warnings.Texts().join(' ')));
        int64_t llNext = CaptureClock::NowUs() + 300000;
        for (int nGap : gapsMs[r]) {
            llNext += int64_t(nGap) * 1000;
            while (CaptureClock::NowUs() < llNext - 3000)
                QTest::qWait(1);
            const int64_t llWritten = mic.ClickAt(llNext);
            clicks.push_back({r, llWritten, mic.LastDropUs() >= llWritten - kAfterLossUs});
        }
        QTest::qWait(500);
        pView->OnSetControlHappend(1);
        QVERIFY(!pView->IsRecording());
        QTest::qWait(200);
    }
    QCOMPARE(warnings.Count(), 0);

    Figures figures;
    CheckRecordings(saveDir.path() + QStringLiteral("/Record"), gapsMs.size(), clicks, feeder, nullptr, figures);
    if (QTest::currentTestFailed())
        return;
    qInfo("largest offset of the sound against the pictures: %+.1f ms (%d of %d clicks just after lost sound)",
          figures.dWorst * 1000, figures.nAfterLoss, int(clicks.size()));
}

void TestSoundSync::soundInStepOnTheUserPath_data()
{
    QTest::addColumn<bool>("fallsBehind");
    QTest::newRow("the microphone keeps pace") << false;
    QTest::newRow("the microphone falls behind and loses sound") << true;
}

// The way a teacher records: the microphone (silence, a 1 kHz burst now and
// then, 5 ms blocks into a pipe of the system's own size) is fed from
// before the program starts; the program's window comes up, the record
// button is pressed within a second of that, again after the settings
// dialog (and its level meter) was opened and closed, and again with the
// dialog opened while recording, and each recording is stopped with the
// button. Every burst, also just after the microphone lost sound, lies
// within -40/+60 ms of the pictures of its moment. Beside each, a stream of
// the test's own on the same microphone notes PortAudio's own capture time
// for it.
void TestSoundSync::soundInStepOnTheUserPath()
{
    QFETCH(bool, fallsBehind);
    PulseMicrophone::Sound sound;
    sound.bSilence = true;
    sound.nFramesPerBlock = 240; // 5 ms
    sound.nPipeBytes = 0;
    sound.bFallsBehind = fallsBehind;
    PulseMicrophone mic(sound);
    QVERIFY2(mic.IsValid(), qPrintable(mic.Reason()));
    PortAudioProbe probe;
    QVERIFY(probe.IsValid());
    ScopedSettings settings;
    QTemporaryDir saveDir;
    QVERIFY(saveDir.isValid());
    StoreSettings(settings, saveDir.path(), 0);
    const QSize camera(1280, 720);
    FakeV4l2Io io;
    DescribeCamera(io, camera);
    DeviceMgr mgr(UvcDeviceList::V4l2Backend(io), false);

    QElapsedTimer sinceStart;
    sinceStart.start();
    Stagora window(settings.Settings(), &mgr);
    window.show();
    VideoView* pView = window.GetVideoView();
    QVERIFY(pView->GetCamera());
    CameraFeeder feeder(io, camera); // the camera delivers once it is open
    auto* pRecord = window.findChild<QPushButton*>(QStringLiteral("recordButton"));
    auto* pSettings = window.findChild<QPushButton*>(QStringLiteral("setButton"));
    QVERIFY(pRecord && pSettings);
    QTRY_VERIFY_WITH_TIMEOUT(pView->GetFrameWidth() == camera.width(), 10000);
    QTRY_VERIFY(!pView->GetRender()->GetOutputPixmap()->isNull()); // the first picture is on screen

    // The settings dialog, its meter listening for nMs, then closed.
    auto openSettings = [&](int nMs) {
        ModalAnswer::Schedule([nMs](QWidget* pDialog) {
            if (auto* pSettingDlg = qobject_cast<QDialog*>(pDialog))
                QTimer::singleShot(nMs, pSettingDlg, &QDialog::reject);
        });
        pSettings->click(); // returns when the dialog is closed
    };

    const QVector<QVector<int>> gapsMs = {{450, 730, 380, 910, 560, 640},
                                          {610, 340, 820, 470, 700, 530},
                                          {390, 700, 530, 860, 420, 980, 610}};
    MessageBoxCatcher warnings;
    std::vector<Click> clicks;
    for (int r = 0; r < gapsMs.size(); ++r) {
        if (r == 1)
            openSettings(1500);
        pRecord->click();
        if (r == 0)
            qInfo("recording 1 started %lld ms after the window was made", sinceStart.elapsed());
        QVERIFY2(pView->IsRecording(), qPrintable(warnings.Texts().join(' ')));
        {
            Clicker clicker(mic, r, gapsMs[r]);
            if (r == 2) {
                QTest::qWait(1200);
                openSettings(2000); // the meter listens to the recording's own stream
            }
            while (!clicker.IsDone())
                QTest::qWait(5);
            const std::vector<Click> made = clicker.Clicks();
            clicks.insert(clicks.end(), made.begin(), made.end());
        }
        QTest::qWait(500);
        pRecord->click();
        QVERIFY(!pView->IsRecording());
        QTest::qWait(300);
    }
    QCOMPARE(warnings.Count(), 0);
    qInfo("the microphone lost %lld ms of sound", (long long)mic.LostMs());
    if (fallsBehind)
        QVERIFY(mic.LostMs() > 0);

    Figures figures;
    CheckRecordings(saveDir.path() + QStringLiteral("/Record"), gapsMs.size(), clicks, feeder, &probe, figures);
    if (QTest::currentTestFailed())
        return;
    qInfo("largest offset of the sound against the pictures: %+.1f ms (%d of %d clicks just after lost sound)",
          figures.dWorst * 1000, figures.nAfterLoss, int(clicks.size()));
}

QTEST_MAIN(TestSoundSync)
#include "tst_soundsync.moc"
