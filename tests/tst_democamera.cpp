// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/DeviceMgr.h"
#include "sources/ICamera.h"

#include <QImage>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

namespace {
// How long to wait for a change to show: generous, for a loaded machine.
constexpr int kPatience = 15000;
}

// The demo camera seen the way the video view sees it: through the device
// manager and ICamera, frames from LockFrame, commands as camera operations.
class TestDemoCamera : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void listedAfterUsbCameras();
    void pictureMoves();
    void commandsChangeThePicture_data();
    void commandsChangeThePicture();
    void zoomRunsUntilStop();
    void focusBlursUntilAutoFocus();

private:
    QImage Frame();
    static double Mean(const QImage& image);
    static bool IsGrey(const QImage& image);
    static double Sharpness(const QImage& image);

    std::unique_ptr<DeviceMgr> m_pMgr;
    ICamera* m_pCamera = nullptr;
};

// The newest picture: the camera shows the sample it holds until an unlock
// moves it on, so one lock and unlock first let it catch up.
QImage TestDemoCamera::Frame()
{
    unsigned char* pBuffer = nullptr;
    int nSize = 0, w = 0, h = 0;
    if (m_pCamera->LockFrame(&pBuffer, &nSize, &w, &h))
        m_pCamera->UnlockFrame();
    if (!m_pCamera->LockFrame(&pBuffer, &nSize, &w, &h))
        return QImage();
    const QImage copy = QImage(pBuffer, w, h, w * 4, QImage::Format_ARGB32).copy();
    m_pCamera->UnlockFrame();
    return copy;
}

// Mean brightness of the middle of the picture (the status line at the bottom left out).
double TestDemoCamera::Mean(const QImage& image)
{
    if (image.isNull())
        return -1;
    double dSum = 0;
    int n = 0;
    for (int y = image.height() / 4; y < image.height() * 3 / 4; y += 4)
        for (int x = 0; x < image.width(); x += 4, ++n)
            dSum += qGray(image.pixel(x, y));
    return dSum / n;
}

bool TestDemoCamera::IsGrey(const QImage& image)
{
    if (image.isNull())
        return false;
    for (int y = 0; y < image.height() * 3 / 4; y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            const QRgb c = image.pixel(x, y);
            if (qAbs(qRed(c) - qGreen(c)) > 10 || qAbs(qGreen(c) - qBlue(c)) > 10)
                return false;
        }
    }
    return true;
}

// Energy of the steps between neighbouring pixels over the chequered target
// (squared, so that a blurred edge counts less than a sharp one).
double TestDemoCamera::Sharpness(const QImage& image)
{
    if (image.isNull())
        return -1;
    const int h = image.height();
    const int w = image.width();
    double dSum = 0;
    for (int y = h * 2 / 3; y < h - h / 10; ++y)
        for (int x = w / 8; x < w / 8 + h / 4; ++x)
            dSum += std::pow(qGray(image.pixel(x + 1, y)) - qGray(image.pixel(x, y)), 2);
    return dSum;
}

void TestDemoCamera::initTestCase()
{
    UvcDeviceList::Backend noUsb;
    noUsb.scan = [] { return std::vector<UvcDeviceList::Node> {}; };
    m_pMgr = std::make_unique<DeviceMgr>(noUsb, true);
    QCOMPARE(m_pMgr->Find("Demo Camera"), 0);
    m_pCamera = m_pMgr->CreateCamera(0, 0);
    QVERIFY(m_pCamera);
    QTRY_VERIFY_WITH_TIMEOUT(!Frame().isNull(), 10000);
}

void TestDemoCamera::cleanupTestCase()
{
    if (m_pCamera)
        m_pCamera->Release();
    m_pMgr.reset();
}

void TestDemoCamera::listedAfterUsbCameras()
{
    UvcDeviceList::Backend twoUsb;
    twoUsb.scan = [] { return std::vector<UvcDeviceList::Node> {{"/dev/video0", "A"}, {"/dev/video2", "B"}}; };
    DeviceMgr mgr(twoUsb, true);
    QCOMPARE(mgr.GetCount(), 3);
    QCOMPARE(QByteArray(mgr.GetName(2)), QByteArray("Demo Camera"));
}

void TestDemoCamera::pictureMoves()
{
    const QImage first = Frame();
    QCOMPARE(first.size(), QSize(1280, 720));
    // The top right is the black colour bar: a real picture, not a blank one.
    QVERIFY(qGray(first.pixel(1270, 10)) < 40);
    QVERIFY(qGray(first.pixel(10, 10)) > 150);
    QTRY_VERIFY_WITH_TIMEOUT(Frame() != first, 5000);
}

void TestDemoCamera::commandsChangeThePicture_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("negative on and off") << "Negative";
    QTest::newRow("brighter, then darker") << "Brighten";
    QTest::newRow("lamp on, then off") << "LampOn";
    QTest::newRow("black and white on and off") << "BlackWhite";
}

void TestDemoCamera::commandsChangeThePicture()
{
    QFETCH(QString, operation);
    ICamera& c = *m_pCamera;
    const double dBefore = Mean(Frame());
    QVERIFY(dBefore > 100);
    QVERIFY(!IsGrey(Frame()));
    if (operation == "Negative") {
        QVERIFY(c.Negative());
        QTRY_VERIFY_WITH_TIMEOUT(Mean(Frame()) < 255 - dBefore + 20, kPatience);
        QVERIFY(c.Negative());
    } else if (operation == "Brighten") {
        QVERIFY(c.Brighten());
        QVERIFY(c.Brighten());
        QTRY_VERIFY_WITH_TIMEOUT(Mean(Frame()) > dBefore + 15, kPatience);
        QVERIFY(c.Darken());
        QVERIFY(c.Darken());
    } else if (operation == "LampOn") {
        QVERIFY(c.LampOn());
        QTRY_VERIFY_WITH_TIMEOUT(Mean(Frame()) > dBefore + 15, kPatience);
        QVERIFY(c.LampOff());
    } else if (operation == "BlackWhite") {
        QVERIFY(c.BlackWhite());
        QTRY_VERIFY_WITH_TIMEOUT(IsGrey(Frame()), kPatience);
        QVERIFY(c.BlackWhite());
        QTRY_VERIFY_WITH_TIMEOUT(!IsGrey(Frame()), kPatience);
    }
    // Back where it started.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(Mean(Frame()) - dBefore) < 6, kPatience);
}

void TestDemoCamera::zoomRunsUntilStop()
{
    // Zoomed in, the black bar at the top right leaves the picture and the
    // ruled lines (40 pixels apart on the page) spread apart.
    auto topRightDark = [this] { return qGray(Frame().pixel(1270, 10)) < 40; };
    auto lineSpacing = [this] {
        const QImage image = Frame();
        int nPrevious = -1, nBest = INT_MAX;
        bool bInLine = false;
        for (int y = 100; y < 640; ++y) {
            const QRgb c = image.pixel(100, y);
            const bool bBlue = qBlue(c) > 170 && qRed(c) < 200 && qBlue(c) - qRed(c) > 20;
            if (bBlue && !bInLine) {
                if (nPrevious >= 0)
                    nBest = std::min(nBest, y - nPrevious);
                nPrevious = y;
            }
            bInLine = bBlue;
        }
        return nBest == INT_MAX ? -1 : nBest;
    };
    QVERIFY(topRightDark());
    QCOMPARE(lineSpacing(), 40);
    QVERIFY(m_pCamera->ZoomIn());
    QTRY_VERIFY_WITH_TIMEOUT(!topRightDark(), kPatience);
    QVERIFY(m_pCamera->StopMotion());
    QTest::qWait(300); // let the samples made before the stop go by
    const int nStopped = lineSpacing();
    QVERIFY2(nStopped > 48, qPrintable(QString::number(nStopped)));
    QTest::qWait(400); // ten more frames: a zoom still running would spread the lines further
    QCOMPARE(lineSpacing(), nStopped);
    QVERIFY(m_pCamera->ZoomOut());
    QTRY_VERIFY_WITH_TIMEOUT(topRightDark() && lineSpacing() == 40, kPatience);
    QVERIFY(m_pCamera->StopMotion());
}

void TestDemoCamera::focusBlursUntilAutoFocus()
{
    const double dSharp = Sharpness(Frame());
    QVERIFY(m_pCamera->FocusNear());
    QTRY_VERIFY_WITH_TIMEOUT(Sharpness(Frame()) < dSharp * 0.7, kPatience);
    QVERIFY(m_pCamera->StopMotion());
    QVERIFY(m_pCamera->AutoFocus());
    QTRY_VERIFY_WITH_TIMEOUT(Sharpness(Frame()) > dSharp * 0.95, kPatience);
}

QTEST_MAIN(TestDemoCamera)
#include "tst_democamera.moc"
