// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// The countdown before a snapshot: the stored length, the figures shown over
// the picture, the file written at the end without them, a second press
// that stops it, and the button that steps through the lengths.
#include "app/Stagora.h"
#include "support/MessageBoxCatcher.h"
#include "support/OneCameraRoom.h"
#include "view/SnapshotCountdown.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {
const QRgb kCamera = qRgb(30, 160, 220);
}

class TestSnapshotCountdown : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void countdownBeforeTheSnapshot_data();
    void countdownBeforeTheSnapshot();
    void buttonStepsThroughTheLengths();

private:
    std::unique_ptr<OneCameraRoom> m_pRoom;
};

void TestSnapshotCountdown::init()
{
    m_pRoom = std::make_unique<OneCameraRoom>(QSize(320, 240), kCamera);
}

void TestSnapshotCountdown::cleanup()
{
    m_pRoom.reset();
}

void TestSnapshotCountdown::countdownBeforeTheSnapshot_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("presses");
    QTest::addColumn<QList<int>>("figures");
    QTest::addColumn<int>("files");
    QTest::newRow("none stored") << QVariant() << 1 << QList<int>() << 1;
    QTest::newRow("off") << QVariant(0) << 1 << QList<int>() << 1;
    QTest::newRow("3 s") << QVariant(3) << 1 << QList<int> {3, 2, 1} << 1;
    QTest::newRow("3 s, pressed again: stopped") << QVariant(3) << 2 << QList<int> {3} << 0;
    QTest::newRow("7 s, not offered: none") << QVariant(7) << 1 << QList<int>() << 1;
    QTest::newRow("not a number: none") << QVariant(QStringLiteral("soon")) << 1 << QList<int>() << 1;
}

void TestSnapshotCountdown::countdownBeforeTheSnapshot()
{
    QFETCH(QVariant, stored);
    QFETCH(int, presses);
    QFETCH(QList<int>, figures);
    QFETCH(int, files);
    if (stored.isValid())
        m_pRoom->Settings()->setValue(QStringLiteral("Setting/SnapshotCountdown"), stored);
    VideoView view(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    view.resize(640, 480);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.OnReadFrame();
    view.GetRenderWidget()->grab();
    SnapshotCountdown* pCountdown = view.GetSnapshotCountdown();
    QList<int> seen;
    connect(pCountdown, &SnapshotCountdown::Ticked, this, [&](int n) {
        seen << n;
        // Shown over the middle of the picture while it counts.
        QVERIFY(pCountdown->Figure()->isVisible());
        QCOMPARE(pCountdown->Figure()->text(), QString::number(n));
        QVERIFY((view.rect().center() - pCountdown->Figure()->geometry().center()).manhattanLength() <= 2);
    });
    MessageBoxCatcher warnings;
    for (int i = 0; i < presses; ++i)
        view.OnSetControlHappend(0);
    if (!figures.isEmpty() && presses == 1)
        QCOMPARE(m_pRoom->Snapshots().size(), 0); // not before the end of the countdown
    QTRY_VERIFY_WITH_TIMEOUT(!pCountdown->IsRunning(), 15000);
    // Long enough for a countdown that should have stopped to have ended.
    if (files == 0)
        QTest::qWait(SnapshotCountdown::kTickMs * 4);
    QCOMPARE(seen, figures);
    QVERIFY(!pCountdown->Figure()->isVisible());
    QCOMPARE(warnings.Count(), 0);
    const QStringList shots = m_pRoom->Snapshots();
    QCOMPARE(shots.size(), files);
    if (files == 1) {
        // The figure is over the picture, not in it.
        const QImage shot(m_pRoom->SnapshotDir() + QLatin1Char('/') + shots.first());
        const QRgb middle = shot.pixel(shot.width() / 2, shot.height() / 2);
        QVERIFY2(std::abs(qRed(middle) - qRed(kCamera)) < 30 && std::abs(qBlue(middle) - qBlue(kCamera)) < 30,
                 qPrintable(QColor(middle).name()));
    }
}

// Each click on the window's countdown button chooses the next length, shown
// on the button and stored, and a new window starts with the stored one.
void TestSnapshotCountdown::buttonStepsThroughTheLengths()
{
    const int kSteps[] = {3, 5, 10, 0, 3};
    {
        Stagora window(m_pRoom->Settings(), m_pRoom->DeviceMgr());
        auto* pButton = window.findChild<QPushButton*>(QStringLiteral("countdownButton"));
        QVERIFY(pButton);
        for (int nSeconds : kSteps) {
            pButton->click();
            QCOMPARE(window.GetVideoView()->GetSnapshotCountdown()->Seconds(), nSeconds);
            QCOMPARE(m_pRoom->Settings()->value(QStringLiteral("Setting/SnapshotCountdown")).toInt(), nSeconds);
            QVERIFY2(pButton->text().contains(QString::number(nSeconds)) == (nSeconds != 0),
                     qPrintable(pButton->text()));
        }
    }
    Stagora window(m_pRoom->Settings(), m_pRoom->DeviceMgr());
    QVERIFY(window.findChild<QPushButton*>(QStringLiteral("countdownButton"))->text().contains(QLatin1Char('3')));
}

QTEST_MAIN(TestSnapshotCountdown)
#include "tst_snapshotcountdown.moc"
