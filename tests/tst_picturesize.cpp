// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The camera picture size: the list in the settings dialog, the choice kept
// in config.ini per camera name, and the format the camera is opened with.
#include "sources/IDeviceMgr.h"
#include "support/ModalAnswer.h"
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "view/PictureSizeChoice.h"
#include "view/SettingDlg.h"
#include "view/VideoView.h"

#include <QComboBox>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

using P = CaptureFormat::Pixels;

// The position in this list is the format index that the tests expect, so reordering the entries
// breaks them. The third field is the time per frame in units of 100 ns: 10,000,000 / 333333 gives
// 30 frames a second, 666666 gives 15. The first two entries differ only in that rate.
const std::vector<CaptureFormat> kCamA = {{1920, 1080, 333333, P::Mjpeg},
                                          {1920, 1080, 666666, P::Mjpeg},
                                          {1280, 720, 333333, P::Mjpeg},
                                          {640, 480, 333333, P::Yuyv}};
// An interval of 0 stands for an unknown rate; the dialog then shows the size alone.
const std::vector<CaptureFormat> kCamB = {{2592, 1944, 666666, P::Mjpeg}, {800, 600, 0, P::Mjpeg}};

// Leaves the pixel format out, so a match here says nothing about Mjpeg against Yuyv.
bool Same(const CaptureFormat& a, const CaptureFormat& b)
{
    return a.nWidth == b.nWidth && a.nHeight == b.nHeight && a.llFrameInterval == b.llFrameInterval;
}

} // namespace

// Lets QTest carry a CaptureFormat in a data column and QFETCH read it back. It has to stand at
// global scope, ahead of its first use.
Q_DECLARE_METATYPE(CaptureFormat)

class TestPictureSize : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void storedPerCameraName();
    void handEditedEntryIsNoChoice();
    void indexForStoredFormat_data();
    void indexForStoredFormat();
    void dialogListsSizesOfChosenCamera();
    void dialogKeepsChoice();
    void cameraOpensWithStoredSize();
    void changedSizeReopensCameraAtOnce();

private:
    std::unique_ptr<ScopedSettings> m_pSettings;
    // What the objects under test are given.
    QSettings* m_pStore = nullptr;
    // The same object as m_pMgr, seen through the interface the dialog and the view take; it owns
    // nothing.
    IDeviceMgr* m_pDeviceMgr = nullptr;
    std::unique_ptr<ScriptedDeviceMgr> m_pMgr;
};

// Runs before every test function and every data row, so each starts with no stored choice and an
// empty list of create calls.
void TestPictureSize::init()
{
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pStore = m_pSettings->Settings();
    m_pMgr = std::make_unique<ScriptedDeviceMgr>();
    m_pMgr->AddDevice("Cam A");
    m_pMgr->AddDevice("Cam/B = [2]");
    // Gets no formats, unlike the two devices before it, which gives the dialog a camera without
    // sizes to choose from.
    m_pMgr->AddDevice("[USB Device]");
    m_pMgr->SetFormats(0, kCamA);
    m_pMgr->SetFormats(1, kCamB);
    // The frame is 64 x 48 whatever format is asked for, so the tests look at the format index
    // passed to the manager, not at the picture.
    m_pMgr->SetFactory([](unsigned int) {
        auto* pCamera = new ScriptedCamera;
        pCamera->SetFrame(64, 48, qRgb(1, 2, 3));
        return pCamera;
    });
    m_pDeviceMgr = m_pMgr.get();
}

// Takes things down in the reverse order of init(), clearing the plain pointer before the manager
// it points to goes.
void TestPictureSize::cleanup()
{
    m_pDeviceMgr = nullptr;
    m_pMgr.reset();
    m_pSettings.reset();
}

void TestPictureSize::storedPerCameraName()
{
    QSettings& settings = *m_pStore;
    CaptureFormat format;
    QVERIFY(!PictureSizeChoice::Read(settings, "Cam A", "Cam A", &format));
    PictureSizeChoice::Write(settings, "Cam A", kCamA[2]);
    PictureSizeChoice::Write(settings, "Cam/B = [2]", kCamB[1]); // a name INI keys could not hold
    PictureSizeChoice::Write(settings, "Cam A", kCamA[1]);       // replaces the first choice
    // Writes the pending changes to the file that the second QSettings object opens by name.
    settings.sync();

    QSettings reread(settings.fileName(), QSettings::IniFormat);
    QVERIFY(PictureSizeChoice::Read(reread, "Cam A", "Cam A", &format));
    QVERIFY(Same(format, kCamA[1]));
    QVERIFY(PictureSizeChoice::Read(reread, "Cam/B = [2]", "Cam/B = [2]", &format));
    QVERIFY(Same(format, kCamB[1]));
    // The name must match as a whole: "Cam" is only the beginning of "Cam A".
    QVERIFY(!PictureSizeChoice::Read(reread, "Cam", "Cam", &format));
    // Three writes for two names leave two entries, so the second write for "Cam A" replaced its
    // entry instead of adding one.
    QCOMPARE(reread.beginReadArray("PictureSize"), 2);
    reread.endArray();
}

void TestPictureSize::handEditedEntryIsNoChoice()
{
    QSettings& settings = *m_pStore;
    // The keys follow the layout of a QSettings array: a "size" key, then entries counted from 1.
    // Entry 1 has a width that is no number and lacks a height; entry 2 has a negative width.
    settings.setValue("PictureSize/size", 2);
    settings.setValue("PictureSize/1/Camera", "Cam A");
    settings.setValue("PictureSize/1/Width", "wide");
    settings.setValue("PictureSize/2/Camera", "Cam B");
    settings.setValue("PictureSize/2/Width", -5);
    settings.setValue("PictureSize/2/Height", 480);
    CaptureFormat format;
    QVERIFY(!PictureSizeChoice::Read(settings, "Cam A", "Cam A", &format));
    QVERIFY(!PictureSizeChoice::Read(settings, "Cam B", "Cam B", &format));
    QCOMPARE(PictureSizeChoice::IndexFor(&settings, "Cam A", "Cam A", kCamA), 0);
}

void TestPictureSize::indexForStoredFormat_data()
{
    QTest::addColumn<CaptureFormat>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("exact") << kCamA[1] << 1;
    QTest::newRow("uncompressed size") << kCamA[3] << 3;
    // No entry has the interval 400000, but 1280 x 720 is at index 2, so the size alone decides.
    QTest::newRow("same size, rate gone") << CaptureFormat {1280, 720, 400000, P::Mjpeg} << 2;
    QTest::newRow("size gone") << CaptureFormat {3840, 2160, 333333, P::Mjpeg} << 0;
}

void TestPictureSize::indexForStoredFormat()
{
    QFETCH(CaptureFormat, stored);
    QFETCH(int, index);
    QCOMPARE(PictureSizeChoice::IndexIn(kCamA, stored), index);
    // An empty list gives 0 as well, so a result of 0 does not prove that there is a format at
    // that index.
    QCOMPARE(PictureSizeChoice::IndexIn({}, stored), 0);
}

void TestPictureSize::dialogListsSizesOfChosenCamera()
{
    SettingDlg dlg(m_pStore, m_pDeviceMgr);
    auto* pSizes = dlg.findChild<QComboBox*>("sizeCB");
    QVERIFY(pSizes);
    QCOMPARE(pSizes->count(), 4);
    QCOMPARE(pSizes->itemText(0), QString::fromUtf8("1920 × 1080，30 帧/秒"));
    QCOMPARE(pSizes->itemText(1), QString::fromUtf8("1920 × 1080，15 帧/秒"));
    QCOMPARE(pSizes->itemText(3), QString::fromUtf8("640 × 480，30 帧/秒 (YUYV)"));
    QCOMPARE(pSizes->currentIndex(), 0); // no choice yet: the camera's first format

    auto* pDevices = dlg.findChild<QComboBox*>("deviceCB");
    // The size list is checked right after this call, with no event loop in between, so it must be
    // refilled directly by the change of device.
    pDevices->setCurrentIndex(1);
    QCOMPARE(pSizes->count(), 2);
    QCOMPARE(pSizes->itemText(1), QString::fromUtf8("800 × 600"));
    pDevices->setCurrentIndex(2); // the phone: no choice
    QCOMPARE(pSizes->count(), 0);
    QVERIFY(!pSizes->isEnabled());
}

void TestPictureSize::dialogKeepsChoice()
{
    {
        SettingDlg dlg(m_pStore, m_pDeviceMgr);
        dlg.findChild<QComboBox*>("sizeCB")->setCurrentIndex(2);
        dlg.findChild<QPushButton*>("okButton")->click();
        // The two flags are separate: a new size on the same camera sets only this one.
        QVERIFY(dlg.IsFormatChanged());
        QVERIFY(!dlg.IsDeviceChanged());
    }
    CaptureFormat format;
    QVERIFY(PictureSizeChoice::Read(*m_pStore, "Cam A", "Cam A", &format));
    QVERIFY(Same(format, kCamA[2]));
    {
        SettingDlg dlg(m_pStore, m_pDeviceMgr);
        // A new dialog has only the store to go by, so index 2 shows that the choice was read
        // back.
        QCOMPARE(dlg.findChild<QComboBox*>("sizeCB")->currentIndex(), 2);
        dlg.findChild<QPushButton*>("okButton")->click();
        QVERIFY(!dlg.IsFormatChanged()); // confirmed unchanged: the camera stays open
    }
    {
        // Closing without confirming keeps the stored choice.
        SettingDlg dlg(m_pStore, m_pDeviceMgr);
        dlg.findChild<QComboBox*>("sizeCB")->setCurrentIndex(0);
        dlg.reject();
        QVERIFY(!dlg.IsFormatChanged());
    }
    QVERIFY(PictureSizeChoice::Read(*m_pStore, "Cam A", "Cam A", &format));
    QVERIFY(Same(format, kCamA[2]));
}

void TestPictureSize::cameraOpensWithStoredSize()
{
    {
        // Constructing the view is enough to open the camera; with nothing stored it asks for
        // format 0.
        VideoView view(m_pStore, m_pDeviceMgr);
        QCOMPARE(m_pMgr->CreateCalls().size(), 1);
        QCOMPARE(m_pMgr->CreateCalls().last().nFormatIndex, 0);
    }
    PictureSizeChoice::Write(*m_pStore, "Cam A", kCamA[3]);
    VideoView view(m_pStore, m_pDeviceMgr);
    QCOMPARE(m_pMgr->CreateCalls().last().nIndex, 0u);
    QCOMPARE(m_pMgr->CreateCalls().last().nFormatIndex, 3);
}

void TestPictureSize::changedSizeReopensCameraAtOnce()
{
    VideoView view(m_pStore, m_pDeviceMgr);
    QCOMPARE(m_pMgr->CreateCalls().size(), 1);
    ScriptedCamera* pFirst = m_pMgr->LastCamera();
    bool bAnswered = false;
    // Scheduled before the dialog exists, because the call below returns only once the dialog has
    // been answered. The captured local is therefore still alive when the answer runs.
    ModalAnswer::Schedule([&](QWidget* pDialog) {
        bAnswered = true;
        pDialog->findChild<QComboBox*>("sizeCB")->setCurrentIndex(1);
        pDialog->findChild<QPushButton*>("okButton")->click();
    });
    view.OnSetControlHappend(2);
    // Without this check, a dialog that never appeared would show up only as a confusing failure
    // further down.
    QVERIFY(bAnswered);
    QVERIFY(pFirst->IsReleased());
    QCOMPARE(m_pMgr->CreateCalls().size(), 2);
    QCOMPARE(m_pMgr->CreateCalls().last().nIndex, 0u);
    QCOMPARE(m_pMgr->CreateCalls().last().nFormatIndex, 1);
    QVERIFY(view.GetCamera() == m_pMgr->LastCamera());
}

QTEST_MAIN(TestPictureSize)
#include "tst_picturesize.moc"
