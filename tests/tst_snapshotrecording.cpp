// Snapshots and recordings from the video view: files, names, sizes, folders,
// the warnings, and an end-to-end recording of a scripted camera with the
// file-backed microphone that FFmpeg then decodes.
#include "sources/Globals.h"
#include "support/FileMicrophone.h"
#include "support/MediaProbe.h"
#include "support/MessageBoxCatcher.h"
#include "support/ScopedInstalledProgram.h"
#include "support/ScopedSettings.h"
#include "support/ScopedUserHome.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "view/CaptureRules.h"
#include "view/IVideoRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

#include <memory>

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
    void snapshotFolders_data();
    void snapshotFolders();
    void recordingThatCannotStartWarnsAndStaysIdle_data();
    void recordingThatCannotStartWarnsAndStaysIdle();
    void recordsWhatIsShownWithSound_data();
    void recordsWhatIsShownWithSound();
    void recordingsInOneSecondKeepEveryFile();
    void installedProgramRecordsIntoTheVideosFolder();

private:
    std::unique_ptr<VideoView> NewView();
    void SetSetting(const char* pszKey, const QVariant& value);
    QString SaveDir() const { return m_pSaveDir->path(); }

    std::unique_ptr<ScopedSettings> m_pSettings;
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
    g_pDeviceMgr = m_pMgr.get();
    g_bRecording = false;
    g_nRotateAngle = 0;
}

void TestSnapshotRecording::cleanup()
{
    g_pDeviceMgr = nullptr;
    g_bRecording = false;
    g_nRotateAngle = 0;
    m_pMgr.reset();
    m_pSettings.reset();
    m_pSaveDir.reset();
}

std::unique_ptr<VideoView> TestSnapshotRecording::NewView()
{
    auto view = std::make_unique<VideoView>();
    view->resize(640, 480);
    return view;
}

void TestSnapshotRecording::SetSetting(const char* pszKey, const QVariant& value)
{
    g_pSettings->beginGroup(QStringLiteral("Setting"));
    if (value.isValid())
        g_pSettings->setValue(QLatin1String(pszKey), value);
    else
        g_pSettings->remove(QLatin1String(pszKey));
    g_pSettings->endGroup();
}

void TestSnapshotRecording::snapshotSizes_data()
{
    QTest::addColumn<QVariant>("resolution");
    QTest::addColumn<bool>("rotated");
    QTest::addColumn<QSize>("size");
    QTest::newRow("not configured") << QVariant() << false << QSize(1600, 1200);
    QTest::newRow("0") << QVariant(0) << false << QSize(1920, 1080);
    QTest::newRow("1") << QVariant(1) << false << QSize(1600, 1200);
    QTest::newRow("2") << QVariant(2) << false << QSize(2592, 1544);
    QTest::newRow("rotated, still landscape") << QVariant(0) << true << QSize(1920, 1080);
    QTest::newRow("5: no snapshot") << QVariant(5) << false << QSize();
}

// The JPEG holds the output picture stretched to the configured size.
void TestSnapshotRecording::snapshotSizes()
{
    QFETCH(QVariant, resolution);
    QFETCH(bool, rotated);
    QFETCH(QSize, size);
    SetSetting("SaveResolution", resolution);
    auto view = NewView();
    view->OnReadFrame();
    if (rotated)
        view->OnOneControlHappend(10); // the scripted camera cannot rotate: software rotation
    view->GetRenderWidget()->grab();

    MessageBoxCatcher warnings;
    view->OnSetControlHappend(0);
    QCOMPARE(warnings.Count(), 0);
    const QString folder = SaveDir() + QStringLiteral("/Screenshot");
    const QStringList files = FilesIn(folder);
    if (!size.isValid()) {
        QVERIFY(files.isEmpty());
        return;
    }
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
    QTest::newRow("configured folder") << QString() << false << true << QStringLiteral("/Screenshot");
    QTest::newRow("no folder configured: the program's") << QStringLiteral("<none>") << false << true << QStringLiteral("<app>");
    QTest::newRow("installed, no folder configured: the user's pictures")
        << QStringLiteral("<none>") << true << true << QStringLiteral("<home>/Pictures/Stagora");
    QTest::newRow("installed, configured folder") << QString() << true << true << QStringLiteral("/Screenshot");
    QTest::newRow("folder whose parent is missing is made")
        << QStringLiteral("/gone/deeper") << false << true << QStringLiteral("/gone/deeper/Screenshot");
    QTest::newRow("nothing painted yet") << QString() << false << false << QString();
}

// Snapshot failures are silent: no file and no message.
void TestSnapshotRecording::snapshotFolders()
{
    QFETCH(QString, savePath);
    QFETCH(bool, installed);
    QFETCH(bool, picture);
    QFETCH(QString, expectedFolder);
    ScopedUserHome home;
    std::unique_ptr<ScopedInstalledProgram> pInstalled;
    if (installed)
        pInstalled = std::make_unique<ScopedInstalledProgram>();
    if (savePath == QLatin1String("<none>"))
        SetSetting("SavePath", QVariant());
    else
        SetSetting("SavePath", SaveDir() + savePath);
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
    QCOMPARE(warnings.Count(), 0);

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
    const QString savedFolder = expectedFolder.startsWith(QLatin1String("<home>/"))
        ? home.FilePath(expectedFolder.mid(7)) : SaveDir() + expectedFolder;
    const QStringList saved = FilesIn(savedFolder);
    QCOMPARE(saved.size(), expectedFolder.isEmpty() || expectedFolder == QLatin1String("<app>") ? 0 : 1);
    QVERIFY(NamesAreStampsWithSuffixes(saved, QStringLiteral("jpg")));
    if (savedFolder != userFolder)
        QVERIFY(!QDir(userFolder).exists());
    if (pInstalled) // nothing beside an installed program
        QVERIFY(QDir(pInstalled->BinFolder()).isEmpty());
}

void TestSnapshotRecording::recordingThatCannotStartWarnsAndStaysIdle_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("warning");
    QTest::newRow("Record folder cannot be created")
        << QStringLiteral("folder") << QStringLiteral("创建录制文件件夹失败");
    QTest::newRow("no microphone") << QStringLiteral("microphone")
                                   << CaptureRules::OpenErrorText(VideoWriter::OpenError::NoMicrophone);
    QTest::newRow("camera size before the first frame")
        << QStringLiteral("noframe") << CaptureRules::OpenErrorText(VideoWriter::OpenError::NoVideoEncoder);
}

// The user is told why, no file is left, the view stays idle (a second press
// tries to start again rather than "stopping") and g_bRecording stays false.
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

    auto view = NewView();
    if (failure == QLatin1String("noframe")) {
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
        QVERIFY(!g_bRecording);
    }
    QVERIFY(FilesIn(SaveDir() + QStringLiteral("/Record")).isEmpty());
}

void TestSnapshotRecording::recordsWhatIsShownWithSound_data()
{
    QTest::addColumn<QVariant>("fps");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("stopByClosing");
    QTest::newRow("FPS 3, stopped by the button") << QVariant(3) << 25.0 << false;
    QTest::newRow("hand-edited FPS 9 records at 20, stopped by closing the view")
        << QVariant(9) << 20.0 << true;
}

// End to end: the view's own timer pumps the scripted camera, the recording
// thread samples the painted output, the microphone is the file-backed ALSA
// device. The AVI decodes without errors and holds both streams.
void TestSnapshotRecording::recordsWhatIsShownWithSound()
{
    QFETCH(QVariant, fps);
    QFETCH(double, rate);
    QFETCH(bool, stopByClosing);
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    SetSetting("FPS", fps);
    SetSetting("RecordResolution", 0);

    auto view = NewView();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QTRY_VERIFY(view->GetFrameWidth() == 320);
    MessageBoxCatcher warnings;
    view->OnSetControlHappend(1);
    QVERIFY(g_bRecording);
    QCOMPARE(warnings.Count(), 0);
    QTest::qWait(1500);
    if (stopByClosing)
        view.reset();
    else
        view->OnSetControlHappend(1);
    QVERIFY(!g_bRecording);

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
    QCOMPARE(QSize(video.nWidth, video.nHeight), QSize(1280, 720));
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
        QVERIFY(g_bRecording);
        QTest::qWait(100);
        view->OnSetControlHappend(1);
        QVERIFY(!g_bRecording);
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
    QVERIFY(g_bRecording);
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
