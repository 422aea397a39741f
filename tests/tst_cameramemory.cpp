// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Per-camera settings: the view's turn and mirror, the lamp and automatic
// focus remembered for each camera and given back when that camera is
// opened again, at the start and when it is plugged back in; through the real
// view, scripted cameras and a settings store of the test's own.
#include "support/ScopedSettings.h"
#include "support/ScriptedCamera.h"
#include "support/ScriptedDeviceMgr.h"
#include "view/ControlCode.h"
#include "view/VideoView.h"

#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

// Commands that bring a camera's look back (lamp, focus), in order.
QVector<ScriptedCamera::Command> LookCommands(const ScriptedCamera& camera)
{
    QVector<ScriptedCamera::Command> vecCommands;
    for (ScriptedCamera::Command command : camera.Commands())
        if (command == ScriptedCamera::LampOnCmd || command == ScriptedCamera::LampOffCmd
            || command == ScriptedCamera::AutoFocusCmd)
            vecCommands << command;
    return vecCommands;
}

} // namespace

class TestCameraMemory : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void givenBackOnOpen_data();
    void givenBackOnOpen();
    void eachCameraItsOwn();
    void givenBackOnReplug();
    void keptBySerialNumber();

private:
    std::unique_ptr<VideoView> NewView(const QByteArray& baDevice = QByteArray());

    std::unique_ptr<ScopedSettings> m_pSettings;
    std::unique_ptr<ScriptedDeviceMgr> m_pMgr;
};

void TestCameraMemory::init()
{
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pMgr = std::make_unique<ScriptedDeviceMgr>();
    m_pMgr->SetFactory([this](unsigned int nIndex) {
        auto* pCamera = new ScriptedCamera(QString::fromUtf8(m_pMgr->GetName(nIndex)));
        pCamera->SetFrame(160, 120, qRgb(90, 90, 90));
        // The camera has a lamp and focus, but turns and mirrors nothing: the view does.
        pCamera->SetSupported(ScriptedCamera::LampOnCmd, true);
        pCamera->SetSupported(ScriptedCamera::LampOffCmd, true);
        pCamera->SetSupported(ScriptedCamera::AutoFocusCmd, true);
        pCamera->SetSupported(ScriptedCamera::FocusNearCmd, true);
        pCamera->SetSupported(ScriptedCamera::FocusFarCmd, true);
        return pCamera;
    });
}

void TestCameraMemory::cleanup()
{
    m_pMgr.reset();
    m_pSettings.reset();
}

std::unique_ptr<VideoView> TestCameraMemory::NewView(const QByteArray& baDevice)
{
    auto view = std::make_unique<VideoView>(m_pSettings->Settings(), m_pMgr.get(), baDevice);
    view->resize(400, 300);
    return view;
}

void TestCameraMemory::givenBackOnOpen_data()
{
    QTest::addColumn<QVector<int>>("controls");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<QVector<ScriptedCamera::Command>>("commands"); // to the camera opened again
    using C = ScriptedCamera;
    QTest::newRow("nothing changed") << QVector<int> {} << 0 << false << QVector<C::Command> {};
    QTest::newRow("turned twice, mirrored")
        << QVector<int> {kControlRotate, kControlRotate, kControlMirror} << 180 << true << QVector<C::Command> {};
    QTest::newRow("turned all the way round")
        << QVector<int> {kControlRotate, kControlRotate, kControlRotate, kControlRotate, kControlRotate} << 90 << false
        << QVector<C::Command> {};
    QTest::newRow("mirrored twice") << QVector<int> {kControlMirror, kControlMirror} << 0 << false
                                    << QVector<C::Command> {};
    QTest::newRow("lamp on") << QVector<int> {kControlLampOn} << 0 << false << QVector<C::Command> {C::LampOnCmd};
    QTest::newRow("lamp on, then off") << QVector<int> {kControlLampOn, kControlLampOff} << 0 << false
                                       << QVector<C::Command> {C::LampOffCmd};
    QTest::newRow("manual focus, then auto") << QVector<int> {kControlFocusNear, kControlStopMotion, kControlAutoFocus}
                                             << 0 << false << QVector<C::Command> {C::AutoFocusCmd};
    QTest::newRow("auto, then manual focus") << QVector<int> {kControlAutoFocus, kControlFocusFar, kControlStopMotion}
                                             << 0 << false << QVector<C::Command> {};
    QTest::newRow("all of it") << QVector<int> {kControlRotate, kControlLampOn, kControlMirror, kControlAutoFocus} << 90
                               << true << QVector<C::Command> {C::LampOnCmd, C::AutoFocusCmd};
}

void TestCameraMemory::givenBackOnOpen()
{
    QFETCH(QVector<int>, controls);
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(QVector<ScriptedCamera::Command>, commands);
    m_pMgr->AddDevice("Desk Camera");
    {
        auto view = NewView();
        QVERIFY(view->GetCamera());
        for (int nControl : controls)
            view->OnOneControlHappend(nControl);
        QCOMPARE(view->GetRotateAngle(), angle);
        QCOMPARE(view->IsMirror(), mirror);
    }
    m_pSettings->Settings()->sync();

    // The program started again: a new view, the same settings.
    auto view = NewView();
    QVERIFY(view->GetCamera());
    QCOMPARE(view->GetRotateAngle(), angle);
    QCOMPARE(view->IsMirror(), mirror);
    QCOMPARE(LookCommands(*m_pMgr->LastCamera()), commands);
}

void TestCameraMemory::eachCameraItsOwn()
{
    // Kept by name: a name with brackets and a slash, and a Chinese one.
    const QByteArray baFirst("USB Camera (046d:0825) / left");
    const QByteArray baSecond("文档摄像头");
    m_pMgr->AddDevice(baFirst);
    m_pMgr->AddDevice(baSecond);
    {
        auto view = NewView(baFirst);
        view->OnOneControlHappend(kControlRotate);
        view->OnOneControlHappend(kControlLampOn);
    }
    {
        auto view = NewView(baSecond);
        QCOMPARE(view->GetRotateAngle(), 0);
        QVERIFY(LookCommands(*m_pMgr->LastCamera()).isEmpty());
        view->OnOneControlHappend(kControlMirror);
        view->OnOneControlHappend(kControlLampOff);
    }
    auto view = NewView(baFirst);
    QCOMPARE(view->GetRotateAngle(), 90);
    QCOMPARE(view->IsMirror(), false);
    QCOMPARE(LookCommands(*m_pMgr->LastCamera()), QVector<ScriptedCamera::Command> {ScriptedCamera::LampOnCmd});
    auto other = NewView(baSecond);
    QCOMPARE(other->GetRotateAngle(), 0);
    QCOMPARE(other->IsMirror(), true);
    QCOMPARE(LookCommands(*m_pMgr->LastCamera()), QVector<ScriptedCamera::Command> {ScriptedCamera::LampOffCmd});
}

void TestCameraMemory::givenBackOnReplug()
{
    m_pMgr->AddDevice("Desk Camera");
    auto view = NewView();
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    view->OnOneControlHappend(kControlLampOn);
    view->OnOneControlHappend(kControlRotate);
    ScriptedCamera* pFirst = m_pMgr->LastCamera();

    // Unplugged: the lamp went out with the power.
    pFirst->SetLost();
    QTRY_VERIFY(pFirst->IsReleased());
    m_pMgr->RemoveDevice(0);
    view->OnDevicesChanged();

    // Plugged back in: the lamp is switched on again, the turn is kept.
    m_pMgr->AddDevice("Desk Camera");
    view->OnDevicesChanged();
    QTRY_VERIFY_WITH_TIMEOUT(view->GetCamera(), 3 * VideoView::kReopenIntervalMs);
    ScriptedCamera* pSecond = m_pMgr->LastCamera();
    QVERIFY(pSecond != pFirst);
    QCOMPARE(LookCommands(*pSecond), QVector<ScriptedCamera::Command> {ScriptedCamera::LampOnCmd});
    QCOMPARE(view->GetRotateAngle(), 90);
    QCOMPARE(pSecond->ProtocolErrors(), 0);
}

void TestCameraMemory::keptBySerialNumber()
{
    // Two cameras of one model: the same name, told apart by their serial
    // numbers, also when they come back in the other order.
    m_pMgr->AddDevice("USB Document Camera");
    m_pMgr->SetIdentity(0, "usb:1234:5678:LEFT");
    {
        auto view = NewView();
        view->OnOneControlHappend(kControlRotate);
        view->OnOneControlHappend(kControlLampOn);
    }
    m_pMgr->Clear();
    m_pMgr->AddDevice("USB Document Camera");
    m_pMgr->SetIdentity(0, "usb:1234:5678:RIGHT");
    {
        auto view = NewView();
        QCOMPARE(view->GetRotateAngle(), 0);
        QVERIFY(LookCommands(*m_pMgr->LastCamera()).isEmpty());
        view->OnOneControlHappend(kControlMirror);
    }
    m_pMgr->Clear();
    m_pMgr->AddDevice("USB Document Camera");
    m_pMgr->SetIdentity(0, "usb:1234:5678:LEFT");
    auto view = NewView();
    QCOMPARE(view->GetRotateAngle(), 90);
    QCOMPARE(view->IsMirror(), false);
    QCOMPARE(LookCommands(*m_pMgr->LastCamera()), QVector<ScriptedCamera::Command> {ScriptedCamera::LampOnCmd});
    // Kept under the identity, not the name.
    QVERIFY(m_pSettings->Settings()->childGroups().contains("Cameras"));
    m_pSettings->Settings()->beginGroup("Cameras");
    const QStringList groups = m_pSettings->Settings()->childGroups();
    m_pSettings->Settings()->endGroup();
    QCOMPARE(groups.size(), 2);
    QVERIFY2(groups.join(' ').contains("LEFT") && groups.join(' ').contains("RIGHT"), qPrintable(groups.join(' ')));
}

QTEST_MAIN(TestCameraMemory)
#include "tst_cameramemory.moc"
