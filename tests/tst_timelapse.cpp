// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/FfmpegLog.h"
#include "support/MediaProbe.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "support/TestSupport.h"
#include "timelapse/CameraPictureSource.h"
#include "timelapse/TimelapseRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Time-lapse: pictures at the planned times from a scripted camera under a
// scripted clock, the gap while the camera is unplugged, the video of the
// pictures, and the command line.
class TestTimelapse : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before all other slots, so Install() has run before any video is
    // written or read.
    void initTestCase() { FfmpegLog::Install(); }
    void pictureCount_data();
    void pictureCount();
    void planProblems_data();
    void planProblems();
    void picturesAtTheirTimes_data();
    void picturesAtTheirTimes();
    void stopEarlyKeepsPictures();
    void commandLine_data();
    void commandLine();
};

void TestTimelapse::pictureCount_data()
{
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("forSeconds");
    QTest::addColumn<int>("pictures");
    // Pictures fall at 0, 2, 4, 6 and 8 s. The end itself, 10 s, gets none.
    QTest::newRow("2 s for 10 s") << 2 << 10 << 5;
    // The count rounds up: 0, 3, 6 and 9 s make four, though 10 / 3 is only 3 in whole numbers.
    QTest::newRow("3 s for 10 s: the last at 9 s") << 3 << 10 << 4;
    // The first picture is taken at 0 s, so even a run shorter than the interval has one.
    QTest::newRow("longer interval than the run") << 60 << 10 << 1;
    // A duration of 0 means no planned end, and the count is then 0 for want of a number.
    QTest::newRow("until stopped") << 5 << 0 << 0;
    QTest::newRow("an hour for a day") << 3600 << 86400 << 24;
}

void TestTimelapse::pictureCount()
{
    QFETCH(int, every);
    QFETCH(int, forSeconds);
    TimelapsePlan plan;
    plan.nEverySeconds = every;
    plan.nForSeconds = forSeconds;
    // QTEST compares the result with this row's value in the named column.
    QTEST(plan.PictureCount(), "pictures");
}

void TestTimelapse::planProblems_data()
{
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("forSeconds");
    QTest::addColumn<int>("rate");
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("problem"); // part of the message; empty: fine
    QTest::newRow("fine") << 1 << 10 << 10 << "a.avi" << QString();
    // Three edges in one row: 3600 is still allowed, a duration of 0 is no problem, and the ending
    // is matched whatever its case.
    QTest::newRow("an hour apart") << 3600 << 0 << 10 << "a.AVI" << QString();
    QTest::newRow("interval 0") << 0 << 10 << 10 << "a.avi"
                                << "1 to 3600 seconds, not 0";
    QTest::newRow("interval above an hour") << 3601 << 10 << 10 << "a.avi"
                                            << "1 to 3600 seconds, not 3601";
    QTest::newRow("rate 0") << 1 << 10 << 0 << "a.avi"
                            << "1 to 60 pictures per second";
    QTest::newRow("not an AVI") << 1 << 10 << 10 << "a.mp4"
                                << "must end in .avi";
}

void TestTimelapse::planProblems()
{
    QFETCH(int, every);
    QFETCH(int, forSeconds);
    QFETCH(int, rate);
    QFETCH(QString, video);
    QFETCH(QString, problem);
    TimelapsePlan plan;
    plan.nEverySeconds = every;
    plan.nForSeconds = forSeconds;
    plan.nFrameRate = rate;
    // The folder is the same in each row, so the outcome depends on the other values.
    plan.strFolder = QStringLiteral("/tmp/pictures");
    plan.strVideoFile = video;
    // The empty case needs its own comparison, because contains() with an empty string is true for
    // every message.
    if (problem.isEmpty())
        QCOMPARE(plan.Problem(), QString());
    else
        QVERIFY2(plan.Problem().contains(problem), qPrintable(plan.Problem()));
}

namespace {

// The colour the scripted camera shows at a time: a new one every second,
// so a picture tells when it was taken.
QRgb ColourAt(qint64 llMs)
{
    // Whole seconds only: at 9500 ms n is 9, which gives red 77, green 51 and blue 5. A picture
    // taken late at 9.5 s is therefore listed as second 9 in the table.
    const int n = int(llMs / 1000);
    return qRgb((n * 37) % 256, (n * 91) % 256, (n * 53 + 40) % 256);
}

// JPEG and H.264 shift colours a little, hence the tolerance of 12 per channel. Red differs by 37
// or, after wrapping, 219 between neighbouring seconds, so a picture one second off still fails.
bool SameColour(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) <= 12 && qAbs(qGreen(a) - qGreen(b)) <= 12 && qAbs(qBlue(a) - qBlue(b)) <= 12;
}

} // namespace

void TestTimelapse::picturesAtTheirTimes_data()
{
    QTest::addColumn<int>("every");
    QTest::addColumn<int>("forSeconds");
    QTest::addColumn<int>("unplugAtMs"); // -1: never
    QTest::addColumn<int>("plugBackAtMs");
    QTest::addColumn<QVector<int>>("pictureSeconds");
    QTest::addColumn<int>("missed"); // pictures the gap missed (-1: no gap)
    // The clock moves in steps of 100 ms, as the run's timer ticks.
    QTest::newRow("every 2 s for 12 s") << 2 << 12 << -1 << -1 << QVector<int> {0, 2, 4, 6, 8, 10} << -1;
    QTest::newRow("every 3 s for 10 s") << 3 << 10 << -1 << -1 << QVector<int> {0, 3, 6, 9} << -1;
    // Unplugged after the picture at 4 s, back at 9.5 s: the one of 6 s is
    // missed, the one due at 8 s comes late, at 9.5 s, then 10 s as planned.
    QTest::newRow("unplugged 5.2-9.5 s") << 2 << 14 << 5200 << 9500 << QVector<int> {0, 2, 4, 9, 10, 12} << 1;
    // Back within the slot of the missed picture: it comes late, nothing is missed.
    QTest::newRow("unplugged 5.9-6.4 s") << 2 << 10 << 5900 << 6400 << QVector<int> {0, 2, 4, 6, 8} << 0;
    // Gone to the end: the gap stays open.
    QTest::newRow("unplugged for good") << 2 << 10 << 3000 << -1 << QVector<int> {0, 2} << 3;
}

// Runs a whole time-lapse without waiting for real time: the test moves llNow, which both the run
// and the camera's colour depend on, and calls Tick() itself. The files, the gap record and the
// video are then compared with the row.
void TestTimelapse::picturesAtTheirTimes()
{
    QFETCH(int, every);
    QFETCH(int, forSeconds);
    QFETCH(int, unplugAtMs);
    QFETCH(int, plugBackAtMs);
    QFETCH(QVector<int>, pictureSeconds);
    QFETCH(int, missed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qint64 llNow = 0;
    ScriptedDeviceMgr mgr;
    mgr.AddDevice("Desk Camera");
    // Builds a new camera whenever the manager is asked for one. It starts with the colour of the
    // current time, so a camera opened after the gap does not show an old picture.
    mgr.SetFactory([&llNow](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Desk Camera"));
        pCamera->SetFrame(64, 48, ColourAt(llNow));
        return pCamera;
    });
    CameraPictureSource source(mgr, "Desk Camera");

    TimelapsePlan plan;
    plan.nEverySeconds = every;
    plan.nForSeconds = forSeconds;
    // Differs from the rate of 10 the command line uses by default, so the 12.0 found in the video
    // must come from the plan.
    plan.nFrameRate = 12;
    plan.strFolder = dir.filePath("pictures");
    plan.strVideoFile = dir.filePath("lapse.avi");
    TimelapseRun run(&source, plan, [&llNow] { return llNow; });
    // The spies are connected before Start() so that they also catch signals sent while it runs,
    // such as progress for the picture at 0 s.
    QSignalSpy finished(&run, &TimelapseRun::Finished);
    QSignalSpy progress(&run, &TimelapseRun::Progress);

    QVERIFY(run.Start());
    // The order inside the loop matters: time moves first, then the camera is unplugged or plugged
    // in and given its frame, and only then does the run tick and see that state.
    while (!finished.count() && run.IsRunning()) {
        llNow += 100;
        // Unplugging has two sides: the open camera reports itself lost and the device leaves the
        // list. A value of -1 never matches, since the clock only counts up from 0.
        if (llNow == unplugAtMs) {
            mgr.LastCamera()->SetLost();
            mgr.RemoveDevice(0);
        }
        // This only lists the device again. The lost camera stays lost, and the run has to open a
        // new one.
        if (llNow == plugBackAtMs)
            mgr.AddDevice("Desk Camera");
        if (ScriptedCamera* pCamera = mgr.LastCamera(); pCamera && !pCamera->IsLost())
            pCamera->SetFrame(64, 48, ColourAt(llNow));
        run.Tick();
        // The run must end by its planned duration; this also keeps the loop from going on forever
        // if it does not.
        QVERIFY(llNow <= qint64(forSeconds) * 1000);
    }
    // Finished may have come during the loop or may still be due once the video is written. The
    // count is checked first because wait() only sees signals that arrive after it is called.
    QVERIFY(finished.count() || finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(run.GetFailure(), TimelapseRun::Failure::None);

    // One file per picture, each taken at its time.
    QCOMPARE(run.PicturesTaken(), pictureSeconds.size());
    QCOMPARE(progress.count(), pictureSeconds.size());
    QCOMPARE(progress.last().at(0).toInt(), pictureSeconds.size());
    for (int i = 0; i < pictureSeconds.size(); ++i) {
        const QString strFile = run.PictureFiles().at(i);
        // Numbers start at 1 and are padded to five digits: the first file is picture-00001.jpg.
        QCOMPARE(QFileInfo(strFile).fileName(), QStringLiteral("picture-%1.jpg").arg(i + 1, 5, 10, QLatin1Char('0')));
        const QImage picture(strFile);
        QCOMPARE(picture.size(), QSize(64, 48));
        const QRgb rgbWanted = ColourAt(pictureSeconds.at(i) * 1000);
        QVERIFY2(SameColour(picture.pixel(32, 24), rgbWanted),
                 qPrintable(QStringLiteral("picture %1 is not the one of %2 s").arg(i + 1).arg(pictureSeconds.at(i))));
    }

    // The gap: in the run and in gaps.txt.
    if (missed < 0) {
        // Without a gap there is no notes file at all, not an empty one.
        QVERIFY(run.Gaps().isEmpty());
        QVERIFY(!QFile::exists(run.GapsFile()));
    } else {
        QCOMPARE(run.Gaps().size(), 1);
        const TimelapseRun::Gap gap = run.Gaps().first();
        // Only pictures whose whole slot passed are missed. Unplugged for good at 3 s, a run of 10
        // s loses those of 4, 6 and 8 s, which makes 3.
        QCOMPARE(gap.nMissed, missed);
        // The gap remembers how many pictures came before it: unplugged at 5200 ms, those of 0, 2
        // and 4 s give 3.
        QCOMPARE(gap.nAfterPicture, int(std::count_if(pictureSeconds.begin(), pictureSeconds.end(),
                                                      [unplugAtMs](int n) { return n * 1000 < unplugAtMs; })));
        // An open gap has -1 as its end. A closed one ends no earlier than the return of the
        // camera and less than one interval after it: for 9500 ms and 2 s, from 9500 up to but not
        // including 11500.
        if (plugBackAtMs < 0)
            QCOMPARE(gap.llToMs, -1);
        else
            QVERIFY(gap.llToMs >= plugBackAtMs && gap.llToMs < plugBackAtMs + every * 1000);
        QFile notes(run.GapsFile());
        QVERIFY(notes.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(notes.readAll()), TimelapseRun::GapLine(gap) + "\n");
    }

    // The video: one frame per picture, at the planned rate, in order.
    QVector<QRgb> vecFramePixels;
    // The probe hands over each decoded frame, and its centre pixel is kept to identify the second
    // it shows.
    MediaProbe probe(plan.strVideoFile, [&vecFramePixels](double, const QImage& frame) {
        vecFramePixels << frame.pixel(frame.width() / 2, frame.height() / 2);
    });
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.Streams().size(), 1);
    const MediaProbe::Stream& video = probe.Streams().first();
    QCOMPARE(video.strCodec, QStringLiteral("h264"));
    QCOMPARE(video.llFrames, qint64(pictureSeconds.size()));
    QCOMPARE(run.VideoFrames(), qint64(pictureSeconds.size()));
    QCOMPARE(video.dFrameRate, 12.0);
    QCOMPARE(vecFramePixels.size(), pictureSeconds.size());
    // Comparing by index checks the order as well as the content. The sizes were compared just
    // before, so both lists can be indexed alike.
    for (int i = 0; i < vecFramePixels.size(); ++i)
        QVERIFY2(SameColour(vecFramePixels.at(i), ColourAt(pictureSeconds.at(i) * 1000)),
                 qPrintable(QStringLiteral("frame %1").arg(i)));
}

void TestTimelapse::stopEarlyKeepsPictures()
{
    // Until stopped: the pictures so far make the video.
    QTemporaryDir dir;
    qint64 llNow = 0;
    ScriptedDeviceMgr mgr;
    mgr.AddDevice("Desk Camera");
    mgr.SetFactory([](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Desk Camera"));
        pCamera->SetFrame(320, 240, qRgb(200, 30, 30));
        return pCamera;
    });
    CameraPictureSource source(mgr, "Desk Camera");
    TimelapsePlan plan;
    plan.nEverySeconds = 1;
    // No planned end: only Stop() finishes this run, and RemainingMs() answers -1.
    plan.nForSeconds = 0;
    plan.strFolder = dir.filePath("pictures");
    plan.strVideoFile = dir.filePath("lapse.avi");
    TimelapseRun run(&source, plan, [&llNow] { return llNow; });
    QSignalSpy finished(&run, &TimelapseRun::Finished);
    QVERIFY(run.Start());
    QCOMPARE(run.RemainingMs(), -1);
    // Ticks from 0 to 4400 ms cover the pictures at 0, 1, 2, 3 and 4 s, which are the five
    // expected below.
    for (; llNow < 4500; llNow += 100)
        run.Tick();
    QVERIFY(run.IsRunning());
    run.Stop();
    // Finished has to arrive after Stop() has returned, through the event loop; a signal sent
    // inside Stop() would be over before this wait began.
    QVERIFY(finished.wait(30000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(run.PicturesTaken(), 5);
    QCOMPARE(MediaProbe(plan.strVideoFile).Streams().first().llFrames, 5LL);
    QCOMPARE(mgr.LastCamera()->ProtocolErrors(), 0);
}

// Exit code 2 goes with options that are malformed or do not belong together, 1 with a well-formed
// request that is refused, such as an interval out of range or an unknown camera.
void TestTimelapse::commandLine_data()
{
    QTest::addColumn<QStringList>("args"); // OUT stands for the video file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrContains");
    QTest::addColumn<int>("frames"); // in the video; 0: no video is left
    // Pictures at 0, 1 and 2 s make three frames. No rate is given, so the video must have the
    // default of 10.
    QTest::newRow("demo camera, 1 s for 3 s")
        << QStringList {"--demo", "--timelapse", "OUT", "--every", "1", "--for", "3"} << 0 << QString() << 3;
    QTest::newRow("camera by number, rate 5")
        << QStringList {"--demo", "--device", "0", "--timelapse", "OUT", "--every", "1", "--for", "2", "--rate", "5"}
        << 0 << QString() << 2;
    QTest::newRow("no duration") << QStringList {"--demo", "--timelapse", "OUT", "--every", "1"} << 2
                                 << QString("--timelapse needs --every SECONDS and --for SECONDS") << 0;
    QTest::newRow("interval not a number") << QStringList {"--demo", "--timelapse", "OUT", "--every", "x", "--for", "3"}
                                           << 2 << QString("option --every takes a whole number above 0, not 'x'") << 0;
    QTest::newRow("interval above an hour")
        << QStringList {"--demo", "--timelapse", "OUT", "--every", "3601", "--for", "7200"} << 1
        << QString("the interval must be 1 to 3600 seconds, not 3601") << 0;
    QTest::newRow("every without timelapse") << QStringList {"--demo", "--every", "2"} << 2
                                             << QString("--every, --for and --rate belong to --timelapse FILE") << 0;
    QTest::newRow("not an AVI") << QStringList {"--demo", "--timelapse", "lapse.mp4", "--every", "1", "--for", "2"} << 1
                                << QString("the video file must end in .avi") << 0;
    QTest::newRow("no such folder") << QStringList {"--demo",  "--timelapse", "/nonexistent/lapse.avi",
                                                    "--every", "1",           "--for",
                                                    "2"}
                                    << 1 << QString("cannot write /nonexistent/lapse.avi: no such folder") << 0;
    QTest::newRow("no such camera") << QStringList {"--demo", "--device", "Nope", "--timelapse", "OUT", "--every",
                                                    "1",      "--for",    "2"}
                                    << 1 << QString("no camera named \"Nope\"") << 0;
}

void TestTimelapse::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrContains);
    QFETCH(int, frames);
    QTemporaryDir dir;
    const QString strOut = dir.filePath("lapse.avi");
    // The anchors limit the replacement to an argument that is exactly OUT. The path is known only
    // now, as each row has its own temporary folder.
    args.replaceInStrings(QRegularExpression("^OUT$"), strOut);

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without either variable the program has no display to connect to, so the rows also show that
    // the command line works without one.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    p.setProcessEnvironment(env);
    // Relative names such as lapse.mp4 resolve inside the temporary folder, which is removed with
    // the test.
    p.setWorkingDirectory(dir.path());
    p.start(TestSupport::BinaryPath("stagora"), args);
    // The program runs on the real clock here, so a row takes at least as long as its pictures
    // need.
    QVERIFY(p.waitForFinished(60000));
    const QString strErr = QString::fromLocal8Bit(p.readAllStandardError());
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == exitCode, qPrintable(strErr));
    // Rows that expect success have an empty text, which any output contains; the standard error
    // is only shown if they fail.
    QVERIFY2(strErr.contains(stderrContains), qPrintable(strErr));
    if (frames == 0) {
        QVERIFY(!QFile::exists(strOut));
        return;
    }
    // The pictures lie beside the video in a folder named after it: lapse.avi has lapse-pictures.
    const QStringList vecPictures = QDir(dir.filePath("lapse-pictures")).entryList({"picture-*.jpg"}, QDir::Files);
    QCOMPARE(vecPictures.size(), frames);
    MediaProbe probe(strOut);
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.Streams().first().llFrames, qint64(frames));
    QCOMPARE(probe.Streams().first().dFrameRate, double(args.contains("--rate") ? 5 : 10));
    QVERIFY(
        QString::fromLocal8Bit(p.readAllStandardOutput()).contains(QStringLiteral("video written to %1").arg(strOut)));
}

// QImage works without a GUI application object, so this test needs no display either.
QTEST_GUILESS_MAIN(TestTimelapse)
#include "tst_timelapse.moc"
