// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Snapshots and recordings from the video view: files, names, sizes, folders,
// the warnings, and an end-to-end recording of a scripted camera with the
// file-backed microphone that FFmpeg then decodes.
#include "app/QuitSignals.h"
#include "sources/CaptureClock.h"
#include "sources/IDeviceMgr.h"
#include "support/FfprobeReport.h"
#include "support/FileMicrophone.h"
#include "support/MediaProbe.h"
#include "support/MessageBoxCatcher.h"
#include "support/ModalAnswer.h"
#include "support/PulseMicrophone.h"
#include "support/ScopedInstalledProgram.h"
#include "support/ScopedSettings.h"
#include "support/ScopedUserHome.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "support/TinyTmpfs.h"
#include "view/CaptureRules.h"
#include "view/IVideoRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"
#include "view/ViewRecorder.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

#include <csignal>
#include <memory>

#include <unistd.h>

namespace {

const QRgb kTopLeft = qRgb(220, 20, 20);
const QRgb kTopRight = qRgb(20, 20, 220);
const QRgb kBottomLeft = qRgb(20, 200, 20);
const QRgb kBottomRight = qRgb(240, 240, 240);

QImage QuadrantPicture(int nWidth, int nHeight)
{
    QImage image(nWidth, nHeight, QImage::Format_ARGB32);
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const bool left = x < nWidth / 2, top = y < nHeight / 2;
            image.setPixel(x, y, top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight));
        }
    }
    return image;
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40
           && std::abs(qBlue(a) - qBlue(b)) < 40;
}

// The quadrants, stretched to fill the whole picture.
void CheckQuadrants(const QImage& image)
{
    const int w = image.width(), h = image.height(), m = 6;
    QVERIFY(Near(image.pixel(m, m), kTopLeft));
    QVERIFY(Near(image.pixel(w / 2 - m, h / 2 - m), kTopLeft));
    QVERIFY(Near(image.pixel(w / 2 + m, h / 2 - m), kTopRight));
    QVERIFY(Near(image.pixel(w - m, m), kTopRight));
    QVERIFY(Near(image.pixel(m, h - m), kBottomLeft));
    QVERIFY(Near(image.pixel(w / 2 + m, h / 2 + m), kBottomRight));
    QVERIFY(Near(image.pixel(w - m, h - m), kBottomRight));
}

// The time-stamp names in a folder; every group of one second must be
// stamp.ext, stamp-2.ext, ... stamp-n.ext.
bool NamesAreStampsWithSuffixes(const QStringList& names, const QString& ext)
{
    const QRegularExpression pattern(QStringLiteral("^(\\d{8}-\\d{6})(-(\\d+))?\\.%1$").arg(ext));
    QMap<QString, QList<int>> groups;
    for (const QString& name : names) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            return false;
        groups[match.captured(1)] << (match.captured(3).isEmpty() ? 1 : match.captured(3).toInt());
    }
    for (QList<int> numbers : groups) {
        std::sort(numbers.begin(), numbers.end());
        for (int i = 0; i < numbers.size(); ++i) {
            if (numbers[i] != i + 1)
                return false;
        }
    }
    return true;
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestSnapshotRecording : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void snapshotSizes_data();
    void snapshotSizes();
    void snapshotsInOneSecondKeepEveryFile();
    void recordingsKeepThePictureShape_data();
    void recordingsKeepThePictureShape();
    void pictureTurnedDuringARecordingKeepsItsShape();
    void snapshotFolders_data();
    void snapshotFolders();
    void snapshotOnAFullOrReadOnlyDisk_data();
    void snapshotOnAFullOrReadOnlyDisk();
    void recordingThatCannotStartWarnsAndStaysIdle_data();
    void recordingThatCannotStartWarnsAndStaysIdle();
    void recordingWithoutMicrophone_data();
    void recordingWithoutMicrophone();
    void recordsWhatIsShownWithSound_data();
    void recordsWhatIsShownWithSound();
    void recordingsInOneSecondKeepEveryFile();
    void soundStaysInStepWithThePictures();
    void recordingThatCannotWriteStopsAndSaysWhy_data();
    void recordingThatCannotWriteStopsAndSaysWhy();
    void killedProgramKeepsItsRecording_data();
    void killedProgramKeepsItsRecording();
    void installedProgramRecordsIntoTheVideosFolder();

private:
    std::unique_ptr<VideoView> NewView();
    void SetSetting(const char* pszKey, const QVariant& value);
    QString SaveDir() const { return m_pSaveDir->path(); }

    std::unique_ptr<ScopedSettings> m_pSettings;
    // What the objects under test are given.
    QSettings* m_pStore = nullptr;
    IDeviceMgr* m_pDeviceMgr = nullptr;
    std::unique_ptr<ScriptedDeviceMgr> m_pMgr;
    std::unique_ptr<QTemporaryDir> m_pSaveDir;
};

void TestSnapshotRecording::initTestCase()
{
    av_log_set_level(AV_LOG_ERROR);
    // The recording thread's per-frame debug line would flood the log.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestSnapshotRecording::init()
{
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pStore = m_pSettings->Settings();
    m_pSaveDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pSaveDir->isValid());
    SetSetting("SavePath", SaveDir());
    m_pMgr = std::make_unique<ScriptedDeviceMgr>();
    m_pMgr->SetFactory([](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        pCamera->SetFrame(QuadrantPicture(320, 240));
        return pCamera;
    });
    m_pMgr->AddDevice("Cam");
    m_pDeviceMgr = m_pMgr.get();
}

void TestSnapshotRecording::cleanup()
{
    m_pDeviceMgr = nullptr;
    m_pMgr.reset();
    m_pSettings.reset();
    m_pSaveDir.reset();
}

std::unique_ptr<VideoView> TestSnapshotRecording::NewView()
{
    auto view = std::make_unique<VideoView>(m_pStore, m_pDeviceMgr);
    view->resize(640, 480);
    return view;
}

void TestSnapshotRecording::SetSetting(const char* pszKey, const QVariant& value)
{
    m_pStore->beginGroup(QStringLiteral("Setting"));
    if (value.isValid())
        m_pStore->setValue(QLatin1String(pszKey), value);
    else
        m_pStore->remove(QLatin1String(pszKey));
    m_pStore->endGroup();
}

void TestSnapshotRecording::snapshotSizes_data()
{
    QTest::addColumn<QVariant>("resolution");
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<bool>("rotated");
    QTest::addColumn<QSize>("size");
    const QSize fourThree(320, 240), wide(640, 360);
    QTest::newRow("not configured, 4:3") << QVariant() << fourThree << false << QSize(1600, 1200);
    QTest::newRow("1080P, 4:3") << QVariant(0) << fourThree << false << QSize(1440, 1080);
    QTest::newRow("1080P, 16:9") << QVariant(0) << wide << false << QSize(1920, 1080);
    QTest::newRow("2M, 4:3") << QVariant(1) << fourThree << false << QSize(1600, 1200);
    QTest::newRow("2M, 16:9") << QVariant(1) << wide << false << QSize(1600, 900);
    QTest::newRow("5M, 4:3") << QVariant(2) << fourThree << false << QSize(2592, 1944);
    QTest::newRow("5M, 16:9") << QVariant(2) << wide << false << QSize(2592, 1458);
    QTest::newRow("1080P, 4:3 turned") << QVariant(0) << fourThree << true << QSize(810, 1080);
    QTest::newRow("2M, 16:9 turned") << QVariant(1) << wide << true << QSize(675, 1200);
    // Hand-edited values the program does not know: the default box.
    QTest::newRow("5: the default") << QVariant(5) << fourThree << false << QSize(1600, 1200);
    QTest::newRow("-1: the default") << QVariant(-1) << wide << false << QSize(1600, 900);
    QTest::newRow("99999999999: the default")
        << QVariant(QStringLiteral("99999999999")) << fourThree << false << QSize(1600, 1200);
}

// The JPEG holds the output picture fitted into the configured box with its
// shape kept, turned as shown.
void TestSnapshotRecording::snapshotSizes()
{
    QFETCH(QVariant, resolution);
    QFETCH(QSize, camera);
    QFETCH(bool, rotated);
    QFETCH(QSize, size);
    SetSetting("SaveResolution", resolution);
    auto view = NewView();
    m_pMgr->LastCamera()->SetFrame(QuadrantPicture(camera.width(), camera.height()));
    view->OnReadFrame();
    if (rotated)
        view->OnOneControlHappend(10); // the scripted camera cannot rotate: software rotation
    view->GetRenderWidget()->grab();

    MessageBoxCatcher warnings;
    view->OnSetControlHappend(0);
    QCOMPARE(warnings.Count(), 0);
    const QString folder = SaveDir() + QStringLiteral("/Screenshot");
    const QStringList files = FilesIn(folder);
    QCOMPARE(files.size(), 1);
    QVERIFY2(NamesAreStampsWithSuffixes(files, QStringLiteral("jpg")), qPrintable(files.join(' ')));
    QImageReader reader(folder + QLatin1Char('/') + files.first());
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage image = reader.read();
    QCOMPARE(image.size(), size);
    if (!rotated)
        CheckQuadrants(image);
    else // turned clockwise: the bottom-left quadrant is now at the top left
        QVERIFY(Near(image.pixel(10, 10), kBottomLeft));
}

void TestSnapshotRecording::recordingsKeepThePictureShape_data()
{
    QTest::addColumn<QVariant>("resolution");
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<bool>("rotated");
    QTest::addColumn<QSize>("size");
    const QSize fourThree(320, 240), wide(640, 360);
    QTest::newRow("720P, 4:3") << QVariant(0) << fourThree << false << QSize(960, 720);
    QTest::newRow("720P, 16:9") << QVariant(0) << wide << false << QSize(1280, 720);
    QTest::newRow("720P, 4:3 turned") << QVariant(0) << fourThree << true << QSize(540, 720);
    QTest::newRow("1080P (not configured), 4:3") << QVariant() << fourThree << false << QSize(1440, 1080);
    QTest::newRow("1080P, 16:9 turned") << QVariant(1) << wide << true << QSize(608, 1080);
    QTest::newRow("camera size, 4:3") << QVariant(2) << fourThree << false << QSize(320, 240);
    QTest::newRow("camera size, 16:9 turned") << QVariant(2) << wide << true << QSize(360, 640);
}

// The recording's pictures have the shape of the picture on screen, fitted
// into the configured box (sides even), turned as shown; the picture fills
// the frame, undistorted.
void TestSnapshotRecording::recordingsKeepThePictureShape()
{
    QFETCH(QVariant, resolution);
    QFETCH(QSize, camera);
    QFETCH(bool, rotated);
    QFETCH(QSize, size);
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    SetSetting("RecordResolution", resolution);
    auto view = NewView();
    m_pMgr->LastCamera()->SetFrame(QuadrantPicture(camera.width(), camera.height()));
    view->OnReadFrame();
    if (rotated)
        view->OnOneControlHappend(10);
    view->GetRenderWidget()->grab();
    MessageBoxCatcher warnings;
    view->OnSetControlHappend(1);
    QVERIFY2(view->IsRecording(), qPrintable(warnings.Texts().join(' ')));
    QTest::qWait(300);
    view->OnSetControlHappend(1);
    QVERIFY(!view->IsRecording());

    const QStringList files = FilesIn(SaveDir() + QStringLiteral("/Record"));
    QCOMPARE(files.size(), 1);
    MediaProbe probe(SaveDir() + QStringLiteral("/Record/") + files.first());
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.Streams().size(), 2);
    const MediaProbe::Stream& video = probe.Streams()[1];
    QCOMPARE(video.nDecodeErrors, 0);
    QCOMPARE(QSize(video.nWidth, video.nHeight), size);
    const QImage first = probe.FirstPicture();
    QCOMPARE(first.size(), size);
    if (!rotated)
        CheckQuadrants(first);
    else
        QVERIFY(Near(first.pixel(10, 10), kBottomLeft));
}

// Turned while recording, the picture is fitted into the recording's frame
// with its shape kept: black bars beside it, not stretched.
void TestSnapshotRecording::pictureTurnedDuringARecordingKeepsItsShape()
{
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    SetSetting("RecordResolution", 0); // 4:3 in the 720P box: 960x720
    auto view = NewView();
    view->OnReadFrame();
    view->GetRenderWidget()->grab();
    MessageBoxCatcher warnings;
    view->OnSetControlHappend(1);
    QVERIFY2(view->IsRecording(), qPrintable(warnings.Texts().join(' ')));
    QTest::qWait(300);
    view->OnOneControlHappend(10); // turned: 240x320
    view->OnReadFrame();
    view->GetRenderWidget()->grab();
    QTest::qWait(400);
    view->OnSetControlHappend(1);
    QVERIFY(!view->IsRecording());

    const QStringList files = FilesIn(SaveDir() + QStringLiteral("/Record"));
    QCOMPARE(files.size(), 1);
    QImage last;
    MediaProbe probe(SaveDir() + QStringLiteral("/Record/") + files.first(),
                     [&](double, const QImage& picture) { last = picture; });
    QVERIFY(probe.IsOpen());
    QCOMPARE(QSize(probe.Streams()[1].nWidth, probe.Streams()[1].nHeight), QSize(960, 720));
    CheckQuadrants(probe.FirstPicture());
    QCOMPARE(last.size(), QSize(960, 720));
    // 240x320 fitted into 960x720 is 540x720, centred: bars 210 wide.
    const QRgb black = qRgb(0, 0, 0);
    QVERIFY(Near(last.pixel(100, 360), black));
    QVERIFY(Near(last.pixel(860, 360), black));
    // Turned clockwise: the bottom-left quadrant at the top left of the picture.
    QVERIFY(Near(last.pixel(210 + 20, 20), kBottomLeft));
    QVERIFY(Near(last.pixel(210 + 540 - 20, 720 - 20), kTopRight));
}

void TestSnapshotRecording::snapshotsInOneSecondKeepEveryFile()
{
    auto view = NewView();
    view->OnReadFrame();
    for (int i = 0; i < 4; ++i) {
        view->GetRenderWidget()->grab(); // a paint between clicks, as the frame timer makes
        view->OnSetControlHappend(0);
    }
    const QStringList files = FilesIn(SaveDir() + QStringLiteral("/Screenshot"));
    QCOMPARE(files.size(), 4);
    QVERIFY2(NamesAreStampsWithSuffixes(files, QStringLiteral("jpg")), qPrintable(files.join(' ')));
}

void TestSnapshotRecording::snapshotFolders_data()
{
    QTest::addColumn<QString>("savePath"); // relative to the temporary folder; "<none>": not set
    QTest::addColumn<bool>("installed");   // the program runs from an installed tree
    QTest::addColumn<bool>("picture");
    // Where the one file goes: "" when no file may be written; "<app>": the
    // program folder; "<home>/...": under the temporary home; else relative
    // to the temporary folder.
    QTest::addColumn<QString>("expectedFolder");
    QTest::addColumn<QString>("warning"); // the start of the warning, "" for none
    QTest::newRow("configured folder") << QString() << false << true << QStringLiteral("/Screenshot") << QString();
    QTest::newRow("no folder configured: the program's")
        << QStringLiteral("<none>") << false << true << QStringLiteral("<app>") << QString();
    QTest::newRow("installed, no folder configured: the user's pictures")
        << QStringLiteral("<none>") << true << true << QStringLiteral("<home>/Pictures/Stagora") << QString();
    QTest::newRow("installed, configured folder")
        << QString() << true << true << QStringLiteral("/Screenshot") << QString();
    QTest::newRow("folder whose parents are missing is made")
        << QStringLiteral("/gone/deeper") << false << true << QStringLiteral("/gone/deeper/Screenshot") << QString();
    QTest::newRow("nothing painted yet") << QString() << false << false << QString()
                                         << QStringLiteral("没有画面，无法拍照");
    QTest::newRow("a file where the folder should be")
        << QStringLiteral("/file") << false << true << QString() << QStringLiteral("无法保存照片：");
}

// Snapshots go into the configured folder, made with its parents when
// missing; a snapshot that cannot be taken says why.
void TestSnapshotRecording::snapshotFolders()
{
    QFETCH(QString, savePath);
    QFETCH(bool, installed);
    QFETCH(bool, picture);
    QFETCH(QString, expectedFolder);
    QFETCH(QString, warning);
    ScopedUserHome home;
    std::unique_ptr<ScopedInstalledProgram> pInstalled;
    if (installed)
        pInstalled = std::make_unique<ScopedInstalledProgram>();
    if (savePath == QLatin1String("<none>"))
        SetSetting("SavePath", QVariant());
    else
        SetSetting("SavePath", SaveDir() + savePath);
    if (savePath == QLatin1String("/file")) {
        QFile blocker(SaveDir() + savePath);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    const QString appFolder = QCoreApplication::applicationDirPath() + QStringLiteral("/Screenshot");
    const bool appFolderExisted = QDir(appFolder).exists();
    const QStringList appFilesBefore = FilesIn(appFolder);

    auto view = NewView();
    if (picture) {
        view->OnReadFrame();
        view->GetRenderWidget()->grab();
    }
    MessageBoxCatcher warnings;
    view->OnSetControlHappend(0);
    QCOMPARE(warnings.Count(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty())
        QVERIFY2(warnings.Texts().first().startsWith(warning), qPrintable(warnings.Texts().first()));

    QStringList appNew = FilesIn(appFolder);
    for (const QString& name : appFilesBefore)
        appNew.removeAll(name);
    for (const QString& name : appNew)
        QFile::remove(appFolder + QLatin1Char('/') + name);
    if (!appFolderExisted)
        QDir().rmdir(appFolder);

    if (expectedFolder == QLatin1String("<app>")) {
        QCOMPARE(appNew.size(), 1);
        QVERIFY(NamesAreStampsWithSuffixes(appNew, QStringLiteral("jpg")));
    } else {
        QCOMPARE(appNew.size(), 0);
    }
    const QString userFolder = home.FilePath(QStringLiteral("Pictures/Stagora"));
    const QString savedFolder =
        expectedFolder.startsWith(QLatin1String("<home>/"))
            ? home.FilePath(expectedFolder.mid(7))
            : SaveDir() + (expectedFolder.isEmpty() ? QStringLiteral("/Screenshot") : expectedFolder);
    const QStringList saved = FilesIn(savedFolder);
    QCOMPARE(saved.size(), expectedFolder.isEmpty() || expectedFolder == QLatin1String("<app>") ? 0 : 1);
    QVERIFY(NamesAreStampsWithSuffixes(saved, QStringLiteral("jpg")));
    if (savedFolder != userFolder)
        QVERIFY(!QDir(userFolder).exists());
    if (pInstalled) // nothing beside an installed program
        QVERIFY(QDir(pInstalled->BinFolder()).isEmpty());
}

void TestSnapshotRecording::snapshotOnAFullOrReadOnlyDisk_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    QTest::newRow("full disk") << QStringLiteral("full") << QStringLiteral("磁盘已满");
    QTest::newRow("read-only disk") << QStringLiteral("readonly") << QStringLiteral("没有写入权限");
}

// The photo button says which file could not be written and why; the
// earlier snapshot stays intact, and no cut or empty file is left.
void TestSnapshotRecording::snapshotOnAFullOrReadOnlyDisk()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    TinyTmpfs disk(8 * 1024);
    if (!disk.IsValid())
        QSKIP(qPrintable(disk.Reason()));
    SetSetting("SavePath", disk.Path());
    SetSetting("SaveResolution", 2); // 2592x1944: well over the space left
    auto view = NewView();
    // Noise does not compress: a large JPEG.
    QImage noise(320, 240, QImage::Format_ARGB32);
    quint32 seed = 99;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, 0xff000000u | ((seed = seed * 1664525u + 1013904223u) >> 8));
    m_pMgr->LastCamera()->SetFrame(noise);
    view->OnReadFrame();
    view->GetRenderWidget()->grab();
    MessageBoxCatcher warnings;
    view->OnSetControlHappend(0);
    QVERIFY2(warnings.Count() == 0, qPrintable(warnings.Texts().join(' ')));
    const QString folder = disk.Path() + QStringLiteral("/Screenshot");
    const QStringList earlier = FilesIn(folder);
    QCOMPARE(earlier.size(), 1);
    QImage earlierImage(folder + QLatin1Char('/') + earlier.first());
    QCOMPARE(earlierImage.size(), QSize(2592, 1944));

    if (failure == QLatin1String("full"))
        QVERIFY(disk.FillLeaving(64));
    else
        QVERIFY(disk.SetReadOnly(true));
    view->OnSetControlHappend(0);
    QCOMPARE(warnings.Count(), 1);
    QVERIFY2(warnings.Texts().first().contains(reason), qPrintable(warnings.Texts().first()));
    QVERIFY2(warnings.Texts().first().contains(folder), qPrintable(warnings.Texts().first()));
    disk.SetReadOnly(false);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), earlier);
    QCOMPARE(QImage(folder + QLatin1Char('/') + earlier.first()), earlierImage);
}

void TestSnapshotRecording::recordingThatCannotStartWarnsAndStaysIdle_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("warning");
    QTest::newRow("Record folder cannot be created")
        << QStringLiteral("folder") << QStringLiteral("创建录制文件夹失败");
    QTest::newRow("no microphone") << QStringLiteral("microphone")
                                   << CaptureRules::OpenErrorText(VideoWriter::OpenError::NoMicrophone);
    QTest::newRow("a camera that never delivered a picture")
        << QStringLiteral("noframe") << QStringLiteral("没有画面，无法录像");
    QTest::newRow("no camera at all") << QStringLiteral("nocamera") << QStringLiteral("没有画面，无法录像");
}

// The user is told why, no file is left, the view stays idle (a second press
// tries to start again rather than "stopping") and no recording runs.
void TestSnapshotRecording::recordingThatCannotStartWarnsAndStaysIdle()
{
    QFETCH(QString, failure);
    QFETCH(QString, warning);
    FileMicrophone mic(failure == QLatin1String("microphone") ? FileMicrophone::Kind::Absent
                                                              : FileMicrophone::Kind::Present);
    QVERIFY(mic.IsValid());
    if (failure == QLatin1String("folder")) {
        // A plain file where the save folder should be: no "Record" inside it.
        QFile blocker(SaveDir() + QStringLiteral("/file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        SetSetting("SavePath", blocker.fileName());
    }
    if (failure == QLatin1String("noframe"))
        SetSetting("RecordResolution", 2);
    if (failure == QLatin1String("nocamera"))
        m_pDeviceMgr = nullptr;

    auto view = NewView();
    if (failure == QLatin1String("nocamera")) {
        QVERIFY(!view->GetCamera());
    } else if (failure == QLatin1String("noframe")) {
        // No frame at all, also not from the frame timer while a warning is up.
        m_pMgr->LastCamera()->SetFrameAvailable(false);
    } else {
        view->OnReadFrame();
        view->GetRenderWidget()->grab();
    }
    MessageBoxCatcher warnings;
    for (int press = 1; press <= 2; ++press) {
        view->OnSetControlHappend(1);
        QCOMPARE(warnings.Count(), press);
        QCOMPARE(warnings.Titles().last(), QStringLiteral("提示"));
        QCOMPARE(warnings.Texts().last(), warning);
        QVERIFY(!view->IsRecording());
    }
    QVERIFY(FilesIn(SaveDir() + QStringLiteral("/Record")).isEmpty());
}

void TestSnapshotRecording::recordingWithoutMicrophone_data()
{
    QTest::addColumn<QString>("answer");         // to the offer: "decline", "once", "remember"; "" no offer expected
    QTest::addColumn<bool>("settingOn");         // "没有麦克风时录制无声视频" set beforehand
    QTest::addColumn<bool>("recorded");          // a file without sound is made
    QTest::addColumn<bool>("settingAfterwards"); // stored once the press is answered
    QTest::newRow("default: refused, with the offer") << QStringLiteral("decline") << false << false << false;
    QTest::newRow("offer taken this once") << QStringLiteral("once") << false << true << false;
    QTest::newRow("offer taken and remembered") << QStringLiteral("remember") << false << true << true;
    QTest::newRow("setting on: silent recording, no question") << QString() << true << true << true;
}

// A machine without a microphone: by default the record button refuses and
// offers to record without sound this time, with a box that remembers the
// choice as the setting. A recording without sound has the pictures of the
// whole time it ran, and no sound stream at all (as ffprobe sees it).
void TestSnapshotRecording::recordingWithoutMicrophone()
{
    QFETCH(QString, answer);
    QFETCH(bool, settingOn);
    QFETCH(bool, recorded);
    QFETCH(bool, settingAfterwards);
    FileMicrophone mic(FileMicrophone::Kind::Absent);
    QVERIFY(mic.IsValid());
    SetSetting("RecordResolution", 0);
    if (settingOn)
        SetSetting(ViewRecorder::kSilentKey, true);
    auto view = NewView();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QTRY_VERIFY(view->GetFrameWidth() == 320);
    QTRY_VERIFY(!view->GetRender()->GetOutputPixmap()->isNull()); // painted

    QString strOffer;
    bool bOffered = false;
    if (!answer.isEmpty()) {
        ModalAnswer::Schedule([&](QWidget* pDialog) {
            auto* pBox = qobject_cast<QMessageBox*>(pDialog);
            auto* pButton = pBox ? pBox->findChild<QPushButton*>(QStringLiteral("recordSilentButton")) : nullptr;
            bOffered = pButton && pBox->checkBox() && pBox->escapeButton();
            strOffer = pBox ? pBox->text() : QString();
            if (!bOffered) {
                pDialog->close();
                return;
            }
            pBox->checkBox()->setChecked(answer == QLatin1String("remember"));
            if (answer == QLatin1String("decline"))
                pBox->escapeButton()->click();
            else
                pButton->click();
        });
        view->OnSetControlHappend(1);
    }
    if (!answer.isEmpty()) {
        QVERIFY(bOffered);
        QCOMPARE(strOffer, CaptureRules::OpenErrorText(VideoWriter::OpenError::NoMicrophone));
    } else {
        MessageBoxCatcher warnings;
        view->OnSetControlHappend(1);
        QCOMPARE(warnings.Count(), 0);
    }
    m_pStore->beginGroup(QStringLiteral("Setting"));
    QCOMPARE(m_pStore->value(QLatin1String(ViewRecorder::kSilentKey), false).toBool(), settingAfterwards);
    m_pStore->endGroup();
    QCOMPARE(view->IsRecording(), recorded);
    if (!recorded) {
        QVERIFY(FilesIn(SaveDir() + QStringLiteral("/Record")).isEmpty());
        return;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    QTest::qWait(2000);
    view->OnSetControlHappend(1);
    const double dRecorded = elapsed.elapsed() / 1000.0;
    QVERIFY(!view->IsRecording());

    const QStringList files = FilesIn(SaveDir() + QStringLiteral("/Record"));
    QCOMPARE(files.size(), 1);
    const FfprobeReport report(SaveDir() + QStringLiteral("/Record/") + files.first());
    QVERIFY2(report.IsValid(), qPrintable(report.Log()));
    QCOMPARE(report.Count(QStringLiteral("audio")), 0);
    QCOMPARE(report.Count(QStringLiteral("video")), 1);
    QVERIFY2(report.DecodeErrors().isEmpty(), qPrintable(report.DecodeErrors()));
    // The whole time, less at most the picture the stop cut short and the
    // moment between the press and the first picture.
    QVERIFY2(
        report.DurationSeconds() > dRecorded - 0.3 && report.DurationSeconds() <= dRecorded + 0.05,
        qPrintable(QStringLiteral("%1 s in the file, %2 s recorded").arg(report.DurationSeconds()).arg(dRecorded)));
    QVERIFY(report.Streams().first().llDecodedFrames >= 2);
}

void TestSnapshotRecording::recordsWhatIsShownWithSound_data()
{
    QTest::addColumn<QVariant>("fps");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("stopByClosing");
    QTest::newRow("FPS 3, stopped by the button") << QVariant(3) << 25.0 << false;
    QTest::newRow("hand-edited FPS 9 records at 20, stopped by closing the view") << QVariant(9) << 20.0 << true;
}

// End to end: the view's own timer pumps the scripted camera, the recording
// thread samples the painted output, the microphone is paced in real time. The AVI decodes without errors and holds both streams.
void TestSnapshotRecording::recordsWhatIsShownWithSound()
{
    QFETCH(QVariant, fps);
    QFETCH(double, rate);
    QFETCH(bool, stopByClosing);
    PulseMicrophone mic;
    QVERIFY2(mic.IsValid(), qPrintable(mic.Reason()));
    SetSetting("FPS", fps);
    SetSetting("RecordResolution", 0);

    auto view = NewView();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QTRY_VERIFY(view->GetFrameWidth() == 320);
    QTRY_VERIFY(!view->GetRender()->GetOutputPixmap()->isNull()); // painted
    MessageBoxCatcher warnings;
    view->OnSetControlHappend(1);
    QVERIFY2(view->IsRecording(), qPrintable(warnings.Texts().join(' ')));
    QCOMPARE(warnings.Count(), 0);
    QTest::qWait(1500);
    if (stopByClosing)
        view.reset();
    else
        view->OnSetControlHappend(1);
    QVERIFY(!view || !view->IsRecording());

    const QStringList files = FilesIn(SaveDir() + QStringLiteral("/Record"));
    QCOMPARE(files.size(), 1);
    QVERIFY(NamesAreStampsWithSuffixes(files, QStringLiteral("avi")));
    MediaProbe probe(SaveDir() + QStringLiteral("/Record/") + files.first());
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.FormatName(), QStringLiteral("avi"));
    QCOMPARE(probe.Streams().size(), 2);
    const MediaProbe::Stream& audio = probe.Streams()[0];
    const MediaProbe::Stream& video = probe.Streams()[1];
    QCOMPARE(audio.strCodec, QStringLiteral("aac"));
    QCOMPARE(audio.nDecodeErrors, 0);
    QVERIFY2(audio.llFrames >= 1024, qPrintable(QString::number(audio.llFrames)));
    QVERIFY(audio.dAudioRms > 0.05); // the tone, not silence
    QCOMPARE(video.strCodec, QStringLiteral("h264"));
    QCOMPARE(video.nDecodeErrors, 0);
    QCOMPARE(QSize(video.nWidth, video.nHeight), QSize(960, 720));
    QCOMPARE(video.dFrameRate, rate);
    QVERIFY2(video.llFrames >= 3, qPrintable(QString::number(video.llFrames)));
    CheckQuadrants(probe.FirstPicture());
}

// Stopping and starting again at once makes a second file beside the first.
void TestSnapshotRecording::recordingsInOneSecondKeepEveryFile()
{
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    SetSetting("RecordResolution", 0);
    auto view = NewView();
    view->OnReadFrame();
    view->GetRenderWidget()->grab();
    for (int i = 0; i < 3; ++i) {
        view->OnSetControlHappend(1);
        QVERIFY(view->IsRecording());
        QTest::qWait(100);
        view->OnSetControlHappend(1);
        QVERIFY(!view->IsRecording());
    }
    const QStringList files = FilesIn(SaveDir() + QStringLiteral("/Record"));
    QCOMPARE(files.size(), 3);
    QVERIFY2(NamesAreStampsWithSuffixes(files, QStringLiteral("avi")), qPrintable(files.join(' ')));
    for (const QString& name : files) {
        MediaProbe probe(SaveDir() + QStringLiteral("/Record/") + name);
        QVERIFY(probe.IsOpen());
        QCOMPARE(probe.Streams().size(), 2);
        QVERIFY(probe.Streams()[1].llFrames >= 1);
    }
}

// A picture marker (the camera turns white) and a sound marker (a click in
// the microphone) made at the same instant land within 20 ms of each other
// in the file, and both streams last equally long (within a picture time).
// The camera's pictures carry capture times on a scripted clock, 100 ms
// apart, on the recording's picture times; the microphone is paced in real
// time, so its click enters a little after the instant asked for (a busy
// machine): that delay is measured and counted. The view's and the recording
// thread's own ticks run as they do in the program.
void TestSnapshotRecording::soundStaysInStepWithThePictures()
{
    PulseMicrophone mic;
    QVERIFY2(mic.IsValid(), qPrintable(mic.Reason()));
    SetSetting("FPS", 2);              // 20 pictures a second
    SetSetting("RecordResolution", 2); // the camera's own 320x240
    auto view = NewView();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    ScriptedCamera* pCamera = m_pMgr->LastCamera();
    QVERIFY(pCamera);
    const QImage dark = QuadrantPicture(320, 240).convertToFormat(QImage::Format_ARGB32);
    QImage bright(320, 240, QImage::Format_ARGB32);
    bright.fill(qRgb(250, 250, 250));

    const int64_t llGridUs = 100000;
    const int kStartAt = 4, kMarkAt = 16, kStopAt = 30;
    const int64_t llBase = CaptureClock::NowUs() + 50000;
    MessageBoxCatcher warnings;
    int64_t llClickUs = -1;
    for (int k = 0; k <= kStopAt; ++k) {
        const int64_t llDue = llBase + k * llGridUs;
        while (CaptureClock::NowUs() < llDue)
            QTest::qWait(1);
        if (k == kMarkAt)
            llClickUs = mic.ClickAt(llDue);
        pCamera->SetFrame(k >= kMarkAt ? bright : dark, llDue);
        if (k == kStartAt) {
            view->OnSetControlHappend(1);
            QVERIFY(view->IsRecording());
        }
    }
    view->OnSetControlHappend(1);
    QVERIFY(!view->IsRecording());
    QCOMPARE(warnings.Count(), 0);
    QVERIFY(llClickUs > 0);

    const QStringList files = FilesIn(SaveDir() + QStringLiteral("/Record"));
    QCOMPARE(files.size(), 1);
    MediaProbe probe(SaveDir() + QStringLiteral("/Record/") + files.first());
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.Streams().size(), 2);
    const MediaProbe::Stream& audio = probe.Streams()[0];
    const MediaProbe::Stream& video = probe.Streams()[1];
    QCOMPARE(video.nDecodeErrors, 0);
    QCOMPARE(audio.nDecodeErrors, 0);
    QVERIFY2(video.dFirstBrightSeconds > 0, "the picture marker is missing");
    QVERIFY2(audio.dFirstLoudSeconds > 0, "the sound marker is missing");
    // The click went in this much after the picture's instant.
    const double dClickLate = double(llClickUs - (llBase + kMarkAt * llGridUs)) / 1e6;
    const double dOffset = audio.dFirstLoudSeconds - video.dFirstBrightSeconds - dClickLate;
    qInfo("sound marker %+.1f ms from the picture marker (click %.1f ms late)", dOffset * 1000, dClickLate * 1000);
    QVERIFY2(std::abs(dOffset) <= 0.020,
             qPrintable(QStringLiteral("sound %1 s, picture %2 s, click %3 ms late: %4 ms apart")
                            .arg(audio.dFirstLoudSeconds)
                            .arg(video.dFirstBrightSeconds)
                            .arg(dClickLate * 1000)
                            .arg(dOffset * 1000)));
    QVERIFY2(std::abs(audio.dDurationSeconds - video.dDurationSeconds) <= 1.0 / 20,
             qPrintable(
                 QStringLiteral("sound %1 s, pictures %2 s").arg(audio.dDurationSeconds).arg(video.dDurationSeconds)));
}

void TestSnapshotRecording::recordingThatCannotWriteStopsAndSaysWhy_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("fileKept"); // the stopped recording stays as a playable file
    QTest::newRow("disk fills up during the recording")
        << QStringLiteral("fills") << QStringLiteral("磁盘已满") << true;
    QTest::newRow("disk already full") << QStringLiteral("full") << QStringLiteral("磁盘已满") << false;
    QTest::newRow("read-only disk") << QStringLiteral("readonly") << QStringLiteral("没有写入权限") << false;
    QTest::newRow("save folder removed while recording")
        << QStringLiteral("removed") << QStringLiteral("保存文件夹已不存在") << false;
}

// The recording stops, the user is told which file and why, the record
// button's state follows, an earlier recording in the folder stays intact and
// playable, and no empty or cut file is left behind.
void TestSnapshotRecording::recordingThatCannotWriteStopsAndSaysWhy()
{
    QFETCH(QString, failure);
    QFETCH(QString, reason);
    QFETCH(bool, fileKept);
    PulseMicrophone mic;
    QVERIFY2(mic.IsValid(), qPrintable(mic.Reason()));
    std::unique_ptr<TinyTmpfs> disk;
    QString folder = SaveDir();
    if (failure != QLatin1String("removed")) {
        disk = std::make_unique<TinyTmpfs>(3 * 1024);
        if (!disk->IsValid())
            QSKIP(qPrintable(disk->Reason()));
        folder = disk->Path();
    }
    SetSetting("SavePath", folder);
    SetSetting("RecordResolution", 2); // the camera's own size
    const QString recordFolder = folder + QStringLiteral("/Record");

    // Noise pictures, a new one every 40 ms: they do not compress, so the
    // disk fills within seconds.
    auto view = NewView();
    ScriptedCamera* pCamera = m_pMgr->LastCamera();
    QImage noise(320, 240, QImage::Format_ARGB32);
    quint32 seed = 12345;
    auto newPicture = [&] {
        for (int y = 0; y < noise.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                line[x] = 0xff000000u | (seed >> 8);
            }
        }
        pCamera->SetFrame(noise);
        view->OnReadFrame();
        view->GetRenderWidget()->grab();
    };
    auto runFor = [&](int nMs) {
        for (QElapsedTimer t; !t.isValid() || t.elapsed() < nMs;) {
            if (!t.isValid())
                t.start();
            newPicture();
            QTest::qWait(40);
            if (!view->IsRecording())
                return;
        }
    };
    newPicture();

    // An earlier recording in the same folder.
    MessageBoxCatcher warnings;
    view->OnSetControlHappend(1);
    QVERIFY(view->IsRecording());
    runFor(600);
    view->OnSetControlHappend(1);
    QCOMPARE(warnings.Count(), 0);
    const QStringList earlier = FilesIn(recordFolder);
    QCOMPARE(earlier.size(), 1);
    const QString earlierFile = recordFolder + QLatin1Char('/') + earlier.first();
    const QByteArray earlierBytes = [&] {
        QFile f(earlierFile);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    QVERIFY(!earlierBytes.isEmpty());

    if (failure == QLatin1String("fills"))
        QVERIFY(disk->FillLeaving(900));
    else if (failure == QLatin1String("full"))
        QVERIFY(disk->FillLeaving(0));
    else if (failure == QLatin1String("readonly"))
        QVERIFY(disk->SetReadOnly(true));

    view->OnSetControlHappend(1);
    if (failure == QLatin1String("fills") || failure == QLatin1String("removed")) {
        QVERIFY(view->IsRecording());
        if (failure == QLatin1String("removed")) {
            runFor(300);
            QVERIFY(QDir(folder).removeRecursively());
        }
        runFor(20000); // until the recording stops by itself
        QTRY_VERIFY_WITH_TIMEOUT(warnings.Count() == 1, 5000);
    }
    QVERIFY(!view->IsRecording());
    QCOMPARE(warnings.Count(), 1);
    QVERIFY2(warnings.Texts().last().contains(reason), qPrintable(warnings.Texts().last()));

    if (disk)
        disk->SetReadOnly(false);
    QStringList files = FilesIn(recordFolder);
    files.removeAll(earlier.first());
    if (failure != QLatin1String("removed")) {
        QFile f(earlierFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.readAll() == earlierBytes);
        MediaProbe before(earlierFile);
        QVERIFY(before.IsOpen());
        QCOMPARE(before.Streams()[1].nDecodeErrors, 0);
    }
    if (!fileKept) {
        QVERIFY2(files.isEmpty(), qPrintable(files.join(' ')));
        return;
    }
    QCOMPARE(files.size(), 1);
    QVERIFY2(warnings.Texts().last().contains(files.first()), qPrintable(warnings.Texts().last()));
    MediaProbe stopped(recordFolder + QLatin1Char('/') + files.first());
    QVERIFY(stopped.IsOpen());
    QCOMPARE(stopped.Streams().size(), 2);
    const MediaProbe::Stream& video = stopped.Streams()[1];
    QCOMPARE(video.nDecodeErrors, 0);
    QVERIFY(video.llFrames >= 1);
    QVERIFY(video.dDurationSeconds > 0);
    QCOMPARE(stopped.Streams()[0].nDecodeErrors, 0);
}

void TestSnapshotRecording::killedProgramKeepsItsRecording_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("kill (SIGTERM)") << int(SIGTERM);
    QTest::newRow("Ctrl+C (SIGINT)") << int(SIGINT);
    QTest::newRow("logout (SIGHUP)") << int(SIGHUP);
}

// A signal ends the event loop like closing the window does: the program's
// shutdown stops the recording, and the file is complete (index, duration)
// and plays. While it runs, what is on disk is never more than about a
// second behind: a copy taken mid-recording (a power cut) plays too.
void TestSnapshotRecording::killedProgramKeepsItsRecording()
{
    QFETCH(int, signal);
    PulseMicrophone mic;
    QVERIFY2(mic.IsValid(), qPrintable(mic.Reason()));
    SetSetting("RecordResolution", 2);
    auto view = NewView();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QTRY_VERIFY(view->GetFrameWidth() == 320);
    QTRY_VERIFY(!view->GetRender()->GetOutputPixmap()->isNull()); // painted

    QuitSignals quitSignals;
    QVERIFY(quitSignals.IsValid());
    QSignalSpy received(&quitSignals, &QuitSignals::QuitRequested);
    connect(&quitSignals, &QuitSignals::QuitRequested, qApp, &QCoreApplication::quit);
    MessageBoxCatcher warnings;
    view->OnSetControlHappend(1);
    QVERIFY2(view->IsRecording(), qPrintable(warnings.Texts().join(' ')));
    const QString folder = SaveDir() + QStringLiteral("/Record/");
    QByteArray cutCopy;
    QTimer::singleShot(2600, [&] {
        QFile file(folder + FilesIn(folder).value(0));
        if (file.open(QIODevice::ReadOnly))
            cutCopy = file.readAll();
        ::kill(::getpid(), signal);
    });
    QTimer failSafe;
    failSafe.setSingleShot(true);
    connect(&failSafe, &QTimer::timeout, qApp, &QCoreApplication::quit);
    failSafe.start(20000);
    qApp->exec();
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toInt(), signal);
    view.reset(); // what the program does once its event loop has ended
    QCOMPARE(warnings.Count(), 0);

    const QStringList files = FilesIn(folder);
    QCOMPARE(files.size(), 1);
    QFile file(folder + files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY2(file.readAll().contains("idx1"), "the file has no index");
    MediaProbe probe(folder + files.first());
    QVERIFY(probe.IsOpen());
    QCOMPARE(probe.Streams().size(), 2);
    QCOMPARE(probe.Streams()[1].nDecodeErrors, 0);
    QVERIFY2(probe.Streams()[1].dDurationSeconds >= 2.0,
             qPrintable(QString::number(probe.Streams()[1].dDurationSeconds)));

    // The copy taken at 2.6 s: everything up to about a second before.
    QVERIFY(!cutCopy.isEmpty());
    const QString copyPath = SaveDir() + QStringLiteral("/cut.avi");
    QFile copy(copyPath);
    QVERIFY(copy.open(QIODevice::WriteOnly));
    copy.write(cutCopy);
    copy.close();
    MediaProbe cut(copyPath);
    QVERIFY(cut.IsOpen());
    QVERIFY(cut.Streams().size() == 2);
    QVERIFY2(cut.Streams()[1].llFrames >= 20, qPrintable(QString::number(cut.Streams()[1].llFrames)));
}

// Without a save folder, an installed program records into the user's
// videos folder, made when missing, and writes nothing beside itself.
void TestSnapshotRecording::installedProgramRecordsIntoTheVideosFolder()
{
    ScopedUserHome home;
    ScopedInstalledProgram installed;
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    SetSetting("SavePath", QVariant());
    SetSetting("RecordResolution", 0);
    auto view = NewView();
    view->OnReadFrame();
    view->GetRenderWidget()->grab();
    MessageBoxCatcher warnings;
    view->OnSetControlHappend(1);
    QVERIFY(view->IsRecording());
    QTest::qWait(100);
    view->OnSetControlHappend(1);
    QCOMPARE(warnings.Count(), 0);
    const QStringList files = FilesIn(home.FilePath(QStringLiteral("Videos/Stagora")));
    QCOMPARE(files.size(), 1);
    QVERIFY(NamesAreStampsWithSuffixes(files, QStringLiteral("avi")));
    QVERIFY(QDir(installed.BinFolder()).isEmpty());
}

QTEST_MAIN(TestSnapshotRecording)
#include "tst_snapshotrecording.moc"
