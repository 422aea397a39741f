// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Recordings cut off by a crash: a recording program is killed (SIGKILL) while
// it records, and the next start repairs the file (a header with the right
// duration, an index) and says so. Journals that must not lead to a repair
// (their recording gone, not a recording, written by a process still
// running) are left as they should be. The files are read back with ffprobe
// and ffmpeg, the way a player reads them.
#include "recording/StreamMuxer.h"
#include "recording/recovery/ProcessIdentity.h"
#include "recording/recovery/RecordingJournal.h"
#include "recording/recovery/RecordingRecovery.h"
#include "sources/CaptureClock.h"
#include "support/FfprobeReport.h"
#include "support/MessageBoxCatcher.h"
#include "support/PulseMicrophone.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "view/IVideoRender.h"
#include "view/SettingValues.h"
#include "view/VideoView.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

const char* const kChildSwitch = "--record-child";

std::unique_ptr<ScriptedDeviceMgr> NewCameras()
{
    auto pMgr = std::make_unique<ScriptedDeviceMgr>();
    pMgr->SetFactory([](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        QImage picture(320, 240, QImage::Format_RGB32);
        picture.fill(qRgb(40, 120, 200));
        pCamera->SetFrame(picture);
        return pCamera;
    });
    pMgr->AddDevice("Cam");
    return pMgr;
}

// The recording program: the video view with its settings from the file
// named on the command line, a camera, the record button pressed; says
// "recording" once it records, then runs until it is killed.
int RecordChild(int argc, char* argv[])
{
    QApplication app(argc, argv);
    av_log_set_level(AV_LOG_ERROR);
    auto pSettings = SettingValues::Open(QString::fromLocal8Bit(argv[2]));
    auto pMgr = NewCameras();
    VideoView view(pSettings.get(), pMgr.get());
    view.resize(640, 480);
    view.show();
    QElapsedTimer waited;
    waited.start();
    while ((view.GetFrameWidth() != 320 || view.GetRender()->GetOutputPixmap()->isNull()) && waited.elapsed() < 20000)
        QTest::qWait(20);
    view.OnSetControlHappend(1);
    if (!view.IsRecording()) {
        std::printf("not recording\n");
        return 1;
    }
    std::printf("recording\n");
    std::fflush(stdout);
    return app.exec();
}

QStringList FilesIn(const QString& strFolder)
{
    return QDir(strFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QByteArray Contents(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCrashRecovery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void killedRecordingIsRepairedAtTheNextStart_data();
    void killedRecordingIsRepairedAtTheNextStart();
    void journalsThatAreNotRepaired_data();
    void journalsThatAreNotRepaired();

private:
    QString RecordFolder() const { return m_pSaveDir->path() + QStringLiteral("/Record"); }
    // Starts the video view as the program does; returns once its look at the
    // recording folder has finished.
    std::unique_ptr<VideoView> StartView(ScriptedDeviceMgr& mgr);

    std::unique_ptr<ScopedSettings> m_pSettings;
    std::unique_ptr<QTemporaryDir> m_pSaveDir;
};

void TestCrashRecovery::initTestCase()
{
    av_log_set_level(AV_LOG_ERROR);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestCrashRecovery::init()
{
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pSaveDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pSaveDir->isValid());
    QSettings* pStore = m_pSettings->Settings();
    pStore->beginGroup(QStringLiteral("Setting"));
    pStore->setValue(QStringLiteral("SavePath"), m_pSaveDir->path());
    pStore->setValue(QStringLiteral("RecordResolution"), 0);
    pStore->endGroup();
    pStore->sync();
    QVERIFY(QDir().mkpath(RecordFolder()));
}

void TestCrashRecovery::cleanup()
{
    m_pSettings.reset();
    m_pSaveDir.reset();
}

std::unique_ptr<VideoView> TestCrashRecovery::StartView(ScriptedDeviceMgr& mgr)
{
    auto pView = std::make_unique<VideoView>(m_pSettings->Settings(), &mgr);
    auto* pRecovery = pView->findChild<RecordingRecovery*>();
    if (!pRecovery)
        return nullptr;
    QSignalSpy finished(pRecovery, &RecordingRecovery::Finished);
    if (!finished.wait(120000) && finished.isEmpty())
        return nullptr;
    QCoreApplication::processEvents(); // the message, when there is one
    return pView;
}

void TestCrashRecovery::killedRecordingIsRepairedAtTheNextStart_data()
{
    QTest::addColumn<int>("seconds");
    QTest::newRow("killed after 3 s") << 3;
    QTest::newRow("killed after 10 s") << 10;
}

// The program is killed while it records (a crash); meanwhile a second
// program starting leaves the recording alone. At the next start the file
// is repaired: it lasts what was recorded (at most a second less), every
// picture and all the sound decode, nothing that was on disk is lost, and
// the window names the file and its length.
void TestCrashRecovery::killedRecordingIsRepairedAtTheNextStart()
{
    QFETCH(int, seconds);
    PulseMicrophone mic;
    QVERIFY2(mic.IsValid(), qPrintable(mic.Reason()));

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildSwitch), m_pSettings->FilePath()});
    QVERIFY(child.waitForStarted(10000));
    QElapsedTimer waited;
    waited.start();
    while (!child.canReadLine() && child.state() == QProcess::Running && waited.elapsed() < 60000)
        child.waitForReadyRead(100);
    QCOMPARE(child.readLine().trimmed(), QByteArray("recording"));
    QElapsedTimer recorded;
    recorded.start();

    QStringList files = FilesIn(RecordFolder());
    QCOMPARE(files.size(), 2); // the recording and its journal
    const QString strFile = RecordFolder() + QLatin1Char('/') + files.first();
    const QString strJournal = RecordingJournal::PathFor(strFile);
    QCOMPARE(RecordFolder() + QLatin1Char('/') + files.last(), strJournal);

    // A second program starting now: the recording is another's, untouched.
    QTest::qWait(1000);
    {
        auto pMgr = NewCameras();
        MessageBoxCatcher warnings;
        const qint64 llSizeBefore = QFileInfo(strFile).size();
        auto pView = StartView(*pMgr);
        QVERIFY(pView);
        QCOMPARE(warnings.Count(), 0);
        QVERIFY(QFile::exists(strJournal));
        QTest::qWait(1500);
        QVERIFY(QFileInfo(strFile).size() > llSizeBefore); // still being written
    }

    while (recorded.elapsed() < seconds * 1000)
        QTest::qWait(10);
    QVERIFY(::kill(pid_t(child.processId()), SIGKILL) == 0);
    const double dRecorded = recorded.elapsed() / 1000.0;
    QVERIFY(child.waitForFinished(10000));
    QVERIFY(QFile::exists(strJournal));

    // What the killed program left: a player cannot tell its length.
    const QString strCut = m_pSaveDir->path() + QStringLiteral("/cut.avi");
    QVERIFY(QFile::copy(strFile, strCut));
    const FfprobeReport cut(strCut);
    QVERIFY2(cut.IsValid(), qPrintable(cut.Log()));
    qInfo("left by the killed program: %.2f s in its header, %lld pictures", cut.DurationSeconds(),
          cut.Count(QStringLiteral("video")) ? cut.Streams()[1].llDecodedFrames : -1);

    auto pMgr = NewCameras();
    MessageBoxCatcher warnings;
    auto pView = StartView(*pMgr);
    QVERIFY(pView);
    QTRY_COMPARE(warnings.Count(), 1);
    QVERIFY2(warnings.Texts().first().contains(QDir::toNativeSeparators(strFile)),
             qPrintable(warnings.Texts().first()));
    QCOMPARE(FilesIn(RecordFolder()), QStringList(files.first())); // no journal, no half-made copy

    const FfprobeReport repaired(strFile);
    QVERIFY2(repaired.IsValid(), qPrintable(repaired.Log()));
    QCOMPARE(repaired.FormatName(), QStringLiteral("avi"));
    QVERIFY2(Contents(strFile).contains("idx1"), "the repaired file has no index");
    QCOMPARE(repaired.Count(QStringLiteral("video")), 1);
    QCOMPARE(repaired.Count(QStringLiteral("audio")), 1);
    QVERIFY2(repaired.DecodeErrors().isEmpty(), qPrintable(repaired.DecodeErrors()));
    qInfo("recorded %.2f s, repaired file %.2f s; message: %s", dRecorded, repaired.DurationSeconds(),
          qPrintable(warnings.Texts().first()));
    QVERIFY2(
        repaired.DurationSeconds() >= dRecorded - 1.0 && repaired.DurationSeconds() <= dRecorded + 0.1,
        qPrintable(QStringLiteral("%1 s recorded, %2 s in the file").arg(dRecorded).arg(repaired.DurationSeconds())));
    const int nLength = int(repaired.DurationSeconds() + 0.5);
    QVERIFY2(warnings.Texts().first().contains(
                 QStringLiteral("%1:%2").arg(nLength / 60).arg(nLength % 60, 2, 10, QLatin1Char('0'))),
             qPrintable(warnings.Texts().first()));
    // Every picture and every piece of sound that was on the disk is still there.
    for (const FfprobeReport::Stream& stream : repaired.Streams()) {
        const auto it = std::find_if(cut.Streams().begin(), cut.Streams().end(),
                                     [&](const FfprobeReport::Stream& s) { return s.strType == stream.strType; });
        QVERIFY(it != cut.Streams().end());
        QVERIFY2(stream.llDecodedFrames >= it->llDecodedFrames && stream.llDecodedFrames > 0,
                 qPrintable(QStringLiteral("%1: %2 frames, %3 before")
                                .arg(stream.strType)
                                .arg(stream.llDecodedFrames)
                                .arg(it->llDecodedFrames)));
        if (stream.strType == QLatin1String("audio")) {
            const double dSound = stream.llDecodedFrames * 1024.0 / 48000.0;
            QVERIFY2(dSound >= dRecorded - 1.0, qPrintable(QStringLiteral("%1 s of sound").arg(dSound)));
        }
    }
}

void TestCrashRecovery::journalsThatAreNotRepaired_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("journalKept");
    QTest::addColumn<QString>("message"); // a part of it; empty: none
    QTest::newRow("the recording is gone") << QStringLiteral("gone") << false << QString();
    QTest::newRow("not an AVI, owner gone with a power cut")
        << QStringLiteral("text") << false << QStringLiteral("不是AVI视频文件");
    QTest::newRow("an AVI without a picture, owner's id reused")
        << QStringLiteral("empty") << false << QStringLiteral("文件里没有画面");
    QTest::newRow("written by a process that still runs") << QStringLiteral("live") << true << QString();
}

// Nothing is deleted but the journal of a recording that is gone; a file
// that is not a repairable recording stays as it is and is named; a
// recording another process is writing is not touched.
void TestCrashRecovery::journalsThatAreNotRepaired()
{
    QFETCH(QString, kind);
    QFETCH(bool, journalKept);
    QFETCH(QString, message);
    const QString strFile = RecordFolder() + QStringLiteral("/20261218-101500.avi");
    QByteArray baContents;
    if (kind == QLatin1String("text"))
        baContents = "This is a lesson plan, not a video.\n";
    else if (kind == QLatin1String("live"))
        baContents = QByteArray("RIFF\0\0\0\0AVI LIST\0\0\0\0hdrlavih", 24) + QByteArray(200, '\0');
    if (kind == QLatin1String("empty")) {
        // Cut off right after its header: the streams, not one picture.
        {
            StreamMuxer muxer(QFile::encodeName(strFile).toStdString(), "avi", "9.0");
            AudioStreamSettings audio;
            VideoStreamSettings video;
            video.nWidth = 320;
            video.nHeight = 240;
            video.nFrameRate = 20;
            video.nBitRate = 1024;
            QVERIFY(muxer.AddAudioStream(audio, "aac") && muxer.AddVideoStream(video, "libx264"));
            QVERIFY(muxer.WriteHeader() && muxer.SyncToDisk());
        }
        baContents = Contents(strFile);
        QVERIFY(baContents.startsWith("RIFF"));
    } else if (!baContents.isEmpty()) {
        QFile file(strFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(baContents);
    }
    ProcessIdentity owner = ProcessIdentity::Self();
    QProcess sleeper;
    if (kind == QLatin1String("live")) {
        sleeper.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(sleeper.waitForStarted());
        owner = ProcessIdentity::Of(sleeper.processId());
    } else if (kind == QLatin1String("empty")) {
        owner.llStartTicks -= 1; // the same id, another (earlier) process
    } else {
        owner.strBootId = QStringLiteral("00000000-0000-0000-0000-000000000000"); // before a power cut
    }
    QVERIFY(RecordingJournal::Begin(strFile, owner));
    const QString strJournal = RecordingJournal::PathFor(strFile);

    auto pMgr = NewCameras();
    MessageBoxCatcher warnings;
    auto pView = StartView(*pMgr);
    QVERIFY(pView);
    if (message.isEmpty()) {
        QTest::qWait(100);
        QCOMPARE(warnings.Count(), 0);
    } else {
        QTRY_COMPARE(warnings.Count(), 1);
        QVERIFY2(warnings.Texts().first().contains(QDir::toNativeSeparators(strFile)),
                 qPrintable(warnings.Texts().first()));
        QVERIFY2(warnings.Texts().first().contains(message), qPrintable(warnings.Texts().first()));
    }
    QCOMPARE(QFile::exists(strJournal), journalKept);
    QCOMPARE(Contents(strFile), baContents);
    QStringList expected;
    if (!baContents.isEmpty())
        expected << QFileInfo(strFile).fileName();
    if (journalKept)
        expected << QFileInfo(strJournal).fileName();
    QCOMPARE(FilesIn(RecordFolder()), expected);
    if (sleeper.state() == QProcess::Running) {
        sleeper.kill();
        sleeper.waitForFinished();
    }
}

int main(int argc, char* argv[])
{
    if (argc >= 3 && qstrcmp(argv[1], kChildSwitch) == 0)
        return RecordChild(argc, argv);
    QApplication app(argc, argv);
    TestCrashRecovery test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_crashrecovery.moc"
