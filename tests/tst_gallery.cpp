// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The capture gallery: the order of its pictures, thumbnails read off the
// GUI thread (a folder of hundreds lists at once and fills in), a click that
// shows a capture still in the real view with remarks of its own, and the
// way back to the live picture; through the window, its buttons and a
// scripted camera.
#include "app/Stagora.h"
#include "gallery/Gallery.h"
#include "gallery/GalleryStrip.h"
#include "gallery/ThumbnailLoader.h"
#include "support/MessageBoxCatcher.h"
#include "support/OneCameraRoom.h"
#include "support/ScriptedCamera.h"
#include "view/IVideoRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>
#include <QSet>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

const QRgb kFirst = qRgb(200, 30, 30);
const QRgb kSecond = qRgb(30, 180, 30);

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40
           && std::abs(qBlue(a) - qBlue(b)) < 40;
}

// A picture file of one colour whose modification time is nAgeSeconds ago.
void WritePicture(const QString& strPath, QRgb rgb, int nAgeSeconds, const QSize& size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(rgb);
    QVERIFY(image.save(strPath));
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-nAgeSeconds), QFileDevice::FileModificationTime));
}

QStringList Names(const QStringList& paths)
{
    QStringList names;
    for (const QString& strPath : paths)
        names << QFileInfo(strPath).fileName();
    return names;
}

// The pen's colour within a few rows of p (JPEG blurs a thin line's colour).
bool InkNear(const QImage& image, QPoint p, QRgb rgbPen)
{
    for (int dy = -6; dy <= 6; ++dy)
        if (Near(image.pixel(p.x(), p.y() + dy), rgbPen))
            return true;
    return false;
}

QRgb Middle(const QImage& image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

class TestGallery : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void order_data();
    void order();
    void hundredsOfPicturesListAtOnceAndFillIn();
    void clickedCaptureShownStillWithItsOwnRemarks();
    void unreadableCaptureSaysWhyAndKeepsTheLivePicture();

private:
    std::unique_ptr<OneCameraRoom> m_pRoom;
};

void TestGallery::init()
{
    m_pRoom = std::make_unique<OneCameraRoom>(QSize(320, 240), kFirst);
}

void TestGallery::cleanup()
{
    m_pRoom.reset();
}

void TestGallery::order_data()
{
    // Steps: "take" a snapshot through the photo button, "older" the
    // button for the folder's older pictures.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("taken");
    QTest::addColumn<QStringList>("older");
    const QStringList older {"b-old.jpg", "a-older.png", "c-oldest.jpg"}; // newest first
    QTest::newRow("this run only, newest first") << QStringList {"take", "take", "take"} << 3 << QStringList();
    QTest::newRow("older after this run's") << QStringList {"take", "take", "older"} << 2 << older;
    QTest::newRow("taken after the older ones still first") << QStringList {"older", "take", "take"} << 2 << older;
    QTest::newRow("older only") << QStringList {"older"} << 0 << older;
}

// This run's snapshots come first, newest first, then the folder's older
// pictures, newest first, each once; the thumbnails follow.
void TestGallery::order()
{
    QFETCH(QStringList, steps);
    QFETCH(int, taken);
    QFETCH(QStringList, older);
    QVERIFY(QDir().mkpath(m_pRoom->SnapshotDir()));
    const QString dir = m_pRoom->SnapshotDir() + QLatin1Char('/');
    WritePicture(dir + QStringLiteral("a-older.png"), kSecond, 200);
    WritePicture(dir + QStringLiteral("b-old.jpg"), kSecond, 100);
    WritePicture(dir + QStringLiteral("c-oldest.jpg"), kSecond, 300);
    QFile notAPicture(dir + QStringLiteral("notes.txt"));
    QVERIFY(notAPicture.open(QIODevice::WriteOnly));

    Stagora window(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    VideoView* pView = window.GetVideoView();
    pView->OnReadFrame();
    pView->GetRenderWidget()->grab();
    Gallery* pGallery = window.GetGallery();
    window.findChild<QPushButton*>(QStringLiteral("galleryButton"))->click();
    QVERIFY(pGallery->IsShown());
    QStringList takenNames;
    for (const QString& step : steps) {
        if (step == QLatin1String("take")) {
            const QStringList before = m_pRoom->Snapshots();
            window.findChild<QPushButton*>(QStringLiteral("photoButton"))->click();
            const QStringList after = m_pRoom->Snapshots();
            QCOMPARE(after.size(), before.size() + 1);
            for (const QString& name : after)
                if (!before.contains(name))
                    takenNames.prepend(name);
        } else {
            pGallery->Strip()->findChild<QPushButton*>(QStringLiteral("olderButton"))->click();
        }
    }
    QCOMPARE(takenNames.size(), taken);
    GalleryStrip* pStrip = pGallery->Strip();
    QStringList listed;
    for (int i = 0; i < pStrip->Count(); ++i)
        listed << pStrip->PathAt(i);
    QCOMPARE(Names(listed), takenNames + older);
    QTRY_VERIFY(std::all_of(listed.begin(), listed.end(), [&](const QString& p) { return pStrip->HasThumbnail(p); }));
}

// Hundreds of pictures are listed at once, before any thumbnail is read;
// the thumbnails, read by the loader's worker, arrive through the event loop.
void TestGallery::hundredsOfPicturesListAtOnceAndFillIn()
{
    const int kPictures = 300;
    QVERIFY(QDir().mkpath(m_pRoom->SnapshotDir()));
    for (int i = 0; i < kPictures; ++i)
        WritePicture(m_pRoom->SnapshotDir() + QStringLiteral("/%1.jpg").arg(i, 4, 10, QLatin1Char('0')),
                     i % 2 ? kFirst : kSecond, i, QSize(800, 600));
    Stagora window(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    Gallery* pGallery = window.GetGallery();
    // Every read is watched: the thread it runs on is noted.
    QMutex mutex;
    QSet<QThread*> readers;
    int nReads = 0;
    pGallery->Loader()->SetReader([&](const QString& strPath, const QSize& szBox) {
        {
            QMutexLocker lock(&mutex);
            readers.insert(QThread::currentThread());
            ++nReads;
        }
        return ThumbnailLoader::Read(strPath, szBox);
    });
    pGallery->SetShown(true);
    int nReady = 0;
    QSize szLargest;
    connect(pGallery->Loader(), &ThumbnailLoader::ThumbnailReady, this, [&](const QString&, const QImage& image) {
        ++nReady;
        szLargest = szLargest.expandedTo(image.size());
    });
    pGallery->AddOlder();
    QCOMPARE(pGallery->Strip()->Count(), kPictures);
    // Not one read on the way in: they come back through the event loop.
    QCOMPARE(nReady, 0);
    QCOMPARE(pGallery->Strip()->PathAt(0), m_pRoom->SnapshotDir() + QStringLiteral("/0000.jpg")); // newest
    QTRY_COMPARE_WITH_TIMEOUT(nReady, kPictures, 60000);
    QCOMPARE(szLargest, QSize(144, 108));
    QCOMPARE(pGallery->Loader()->Pending(), 0);
    // Each picture was read once, and never on the GUI thread.
    QMutexLocker lock(&mutex);
    QCOMPARE(nReads, kPictures);
    QVERIFY(!readers.isEmpty());
    QVERIFY(!readers.contains(QThread::currentThread()));
}

// A click on a capture shows it full size, still while the camera goes on;
// remarks drawn on it are in its snapshot and not on the live picture;
// "实况" and Esc bring the live picture back with its own remarks.
void TestGallery::clickedCaptureShownStillWithItsOwnRemarks()
{
    Stagora window(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    VideoView* pView = window.GetVideoView();
    pView->OnReadFrame();
    pView->GetRenderWidget()->grab();
    pView->OnSetControlHappend(0);
    QCOMPARE(m_pRoom->Snapshots().size(), 1);
    m_pRoom->DeviceMgr()->LastCamera()->SetFrame(320, 240, kSecond);
    pView->OnReadFrame();

    Gallery* pGallery = window.GetGallery();
    pGallery->SetShown(true);
    QListWidget* pList = pGallery->Strip()->List();
    QCOMPARE(pList->count(), 2);
    const QRect rcCapture = pList->visualItemRect(pList->item(1));
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier, rcCapture.center());
    QTRY_VERIFY(pView->IsStillShown());
    pView->OnReadFrame(); // the camera's next picture does not replace it
    QImage shown = pView->GetRenderWidget()->grab().toImage();
    QVERIFY2(Near(Middle(shown), kFirst), qPrintable(QColor(Middle(shown)).name()));

    // A rectangle drawn on the capture.
    pView->OnRemarkOperationChanged(5);
    QColor crPen(0, 0, 255);
    pView->OptionSettingChanged(3, crPen);
    VideoRenderWidget* pWidget = pView->GetRenderWidget();
    const QPoint a(pWidget->width() / 4, pWidget->height() / 4), b(pWidget->width() * 3 / 4, pWidget->height() * 3 / 4);
    QTest::mousePress(pWidget, Qt::LeftButton, Qt::NoModifier, a);
    QTest::mouseMove(pWidget, b);
    QTest::mouseRelease(pWidget, Qt::LeftButton, Qt::NoModifier, b);
    pWidget->grab();
    pView->OnSetControlHappend(0);
    const QStringList shots = m_pRoom->Snapshots();
    QCOMPARE(shots.size(), 2);
    const QImage shot(m_pRoom->SnapshotDir() + QLatin1Char('/') + shots.first());
    QVERIFY(Near(Middle(shot), kFirst));
    QVERIFY(InkNear(shot, QPoint(shot.width() / 2, shot.height() / 4), crPen.rgb()));
    QCOMPARE(pGallery->Strip()->Count(), 2); // the new snapshot is listed

    // Back to the live picture: "实况".
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pList->visualItemRect(pList->item(0)).center());
    QVERIFY(!pView->IsStillShown());
    const QImage* pLive = pView->GetRender()->GetOutputPixmap();
    pWidget->grab();
    pLive = pView->GetRender()->GetOutputPixmap();
    QVERIFY(Near(Middle(*pLive), kSecond));
    QVERIFY(Near(pLive->pixel(pLive->width() / 2, pLive->height() / 4), kSecond)); // no remark of the capture

    // And with Esc.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pList->visualItemRect(pList->item(2)).center());
    QTRY_VERIFY(pView->IsStillShown());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(!pView->IsStillShown());
    QCOMPARE(pList->currentRow(), 0);
    // Hiding the strip also goes back to the live picture.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pList->visualItemRect(pList->item(1)).center());
    QTRY_VERIFY(pView->IsStillShown());
    window.findChild<QPushButton*>(QStringLiteral("galleryButton"))->click();
    QVERIFY(!pGallery->IsShown());
    QVERIFY(!pView->IsStillShown());
}

// A picture that cannot be read (damaged, or gone since it was listed):
// a message with its name, it leaves the strip, the live picture stays.
void TestGallery::unreadableCaptureSaysWhyAndKeepsTheLivePicture()
{
    QVERIFY(QDir().mkpath(m_pRoom->SnapshotDir()));
    const QString damaged = m_pRoom->SnapshotDir() + QStringLiteral("/damaged.jpg");
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xff\xd8\xff\xe0 not really a picture");
    file.close();
    Stagora window(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    VideoView* pView = window.GetVideoView();
    pView->OnReadFrame();
    Gallery* pGallery = window.GetGallery();
    pGallery->SetShown(true);
    pGallery->AddOlder();
    QCOMPARE(pGallery->Strip()->Count(), 1);
    MessageBoxCatcher messages;
    pGallery->ShowCapture(damaged);
    QTRY_COMPARE(messages.Count(), 1);
    QVERIFY2(messages.Texts().first().contains(QStringLiteral("damaged.jpg")), qPrintable(messages.Texts().first()));
    QCOMPARE(pGallery->Strip()->Count(), 0);
    QVERIFY(!pView->IsStillShown());
}

QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
