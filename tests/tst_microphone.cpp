// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Choosing the microphone and seeing that it hears: the level and silence
// rule, the device list, the settings dialog's box and meter, and
// recording from the chosen device.
#include "recording/AudioLevel.h"
#include "recording/AudioRecorder.h"
#include "recording/MicrophoneMonitor.h"
#include "support/FileMicrophone.h"
#include "support/ScopedSettings.h"
#include "view/MicrophoneChooser.h"
#include "view/SettingDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

using Blocks = QVector<QVector<int>>; // sample values of successive buffers

class TestMicrophone : public QObject
{
    Q_OBJECT
private slots:
    void level_data();
    void level();
    void listsTheCaptureDevices();
    void unknownDeviceFallsBackToTheDefault();
    void monitorHearsTheChosenDevice();
    void dialogBoxMeterAndSettings_data();
    void dialogBoxMeterAndSettings();
    void dialogWithoutMicrophone();
};

// Buffers of stereo samples at 1000 frames a second (so 1000 frames = 1 s).
void TestMicrophone::level_data()
{
    QTest::addColumn<Blocks>("blocks");
    QTest::addColumn<double>("peak");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<bool>("silentFor3s");

    auto block = [](int frames, int value) { return QVector<int>(frames * 2, value); };
    QTest::newRow("nothing yet") << Blocks {} << 0.0 << 0.0 << false;
    QTest::newRow("3 s of zeros") << Blocks {block(1500, 0), block(1500, 0)} << 0.0 << 3.0 << true;
    QTest::newRow("2.9 s of zeros") << Blocks {block(2900, 0)} << 0.0 << 2.9 << false;
    QTest::newRow("one sample in 4 s") << Blocks {block(2000, 0), QVector<int> {0, 1}, block(1999, 0)} << 1.0 / 32768
                                       << 4.0 << false;
    QTest::newRow("quiet room") << Blocks {block(3500, 3)} << 3.0 / 32768 << 3.5 << false;
    QTest::newRow("full scale negative") << Blocks {block(10, -32768), block(10, 100)} << 1.0 << 0.02 << false;
    QTest::newRow("half scale") << Blocks {block(10, 16384), block(10, -100)} << 0.5 << 0.02 << false;
}

void TestMicrophone::level()
{
    QFETCH(Blocks, blocks);
    QFETCH(double, peak);
    QFETCH(double, seconds);
    QFETCH(bool, silentFor3s);
    AudioLevel level;
    for (const QVector<int>& b : blocks) {
        std::vector<int16_t> pcm(b.begin(), b.end());
        level.Feed(pcm.data(), int(pcm.size()), 2, 1000);
    }
    QCOMPARE(level.Seconds(), seconds);
    QCOMPARE(level.SilentFor(3.0), silentFor3s);
    QCOMPARE(level.TakePeak(), peak);
    QCOMPARE(level.TakePeak(), 0.0); // taken
}

// PortAudio's list holds the machine's capture devices; with the
// file-backed microphone that is ALSA's "default" among them.
void TestMicrophone::listsTheCaptureDevices()
{
    {
        FileMicrophone mic;
        QVERIFY(mic.IsValid());
        const std::vector<std::string> names = AudioRecorder::InputDevices();
        QVERIFY2(std::find(names.begin(), names.end(), "default") != names.end(),
                 qPrintable(QString::number(names.size())));
        MicrophoneMonitor monitor;
        monitor.Start(std::string());
        QTRY_VERIFY_WITH_TIMEOUT(monitor.IsListed(), 10000);
        QCOMPARE(monitor.Devices(), names);
    }
    FileMicrophone none(FileMicrophone::Kind::Absent);
    const std::vector<std::string> names = AudioRecorder::InputDevices();
    QVERIFY(std::find(names.begin(), names.end(), "default") == names.end());
}

// A stored microphone that is not plugged in: the default one records.
void TestMicrophone::unknownDeviceFallsBackToTheDefault()
{
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    std::atomic<int> calls {0};
    AudioRecorder recorder;
    recorder.SetDevice("USB microphone that was unplugged");
    QVERIFY(recorder.Start(2, 48000, [&](const uint8_t*, int nBytes, int64_t) {
        if (nBytes == AudioRecorder::kFramesPerBuffer * 4)
            ++calls;
    }));
    QTRY_VERIFY_WITH_TIMEOUT(calls.load() >= 3, 10000);
    recorder.Stop();
}

void TestMicrophone::monitorHearsTheChosenDevice()
{
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    MicrophoneMonitor monitor;
    monitor.Start("default");
    QTRY_VERIFY_WITH_TIMEOUT(monitor.IsListening(), 10000);
    // The tone peaks at 8000 of 32767.
    double fPeak = 0;
    QTRY_VERIFY_WITH_TIMEOUT((fPeak = std::max(fPeak, monitor.Level().TakePeak())) > 0.2, 10000);
    QVERIFY(fPeak < 0.3);
    // Switching devices closes the one and opens the other, on the worker.
    monitor.SelectDevice(std::string());
    QTRY_VERIFY_WITH_TIMEOUT(monitor.IsListening(), 10000);
    monitor.Stop();
    QVERIFY(!monitor.IsListening());
}

void TestMicrophone::dialogBoxMeterAndSettings_data()
{
    QTest::addColumn<QVariant>("stored"); // "Microphone" in config.ini
    QTest::addColumn<QString>("shown");   // the box's text once listed
    QTest::addColumn<QString>("choose");  // chosen by the user; "" leaves it
    QTest::addColumn<QString>("written"); // "Microphone" after confirming
    QTest::newRow("nothing stored: system default")
        << QVariant() << QStringLiteral("系统默认") << QString() << QString();
    QTest::newRow("stored device") << QVariant(QStringLiteral("default")) << QStringLiteral("default") << QString()
                                   << QStringLiteral("default");
    QTest::newRow("stored device unplugged keeps its name")
        << QVariant(QStringLiteral("Gone Mic")) << QStringLiteral("Gone Mic（未连接）") << QString()
        << QStringLiteral("Gone Mic");
    QTest::newRow("choosing a device") << QVariant() << QStringLiteral("系统默认") << QStringLiteral("default")
                                       << QStringLiteral("default");
}

// The box lists the devices, the meter moves with the chosen microphone,
// and confirming stores the choice by name (and the spotlight darkness).
void TestMicrophone::dialogBoxMeterAndSettings()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, shown);
    QFETCH(QString, choose);
    QFETCH(QString, written);
    FileMicrophone mic;
    QVERIFY(mic.IsValid());
    ScopedSettings settings;
    settings.Settings()->beginGroup(QStringLiteral("Setting"));
    if (stored.isValid())
        settings.Settings()->setValue(QStringLiteral("Microphone"), stored);
    settings.Settings()->setValue(QStringLiteral("SpotDarkness"), 40);
    settings.Settings()->endGroup();

    SettingDlg dialog(settings.Settings(), nullptr);
    auto* pBox = dialog.findChild<QComboBox*>(QStringLiteral("micCB"));
    auto* pMeter = dialog.findChild<QProgressBar*>(QStringLiteral("micLevel"));
    auto* pSlider = dialog.findChild<QSlider*>(QStringLiteral("spotSlider"));
    auto* pChooser = dialog.findChild<MicrophoneChooser*>();
    QVERIFY(pBox && pMeter && pSlider && pChooser);
    QCOMPARE(pSlider->value(), 40);
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("spotValue"))->text(), QStringLiteral("40 %"));
    QTRY_VERIFY_WITH_TIMEOUT(pChooser->IsListed(), 10000);
    QCOMPARE(pBox->currentText(), shown);
    QCOMPARE(pBox->itemText(0), QStringLiteral("系统默认"));
    QVERIFY(pBox->findText(QStringLiteral("default")) > 0);
    if (!choose.isEmpty()) {
        const int nIndex = pBox->findText(choose);
        pBox->setCurrentIndex(nIndex);
        emit pBox->activated(nIndex);
    }
    if (!shown.endsWith(QStringLiteral("（未连接）"))) // the default PCM is the tone
        QTRY_VERIFY_WITH_TIMEOUT(pMeter->value() > 50, 10000);
    pSlider->setValue(75);
    dialog.findChild<QPushButton*>(QStringLiteral("okButton"))->click();

    settings.Settings()->beginGroup(QStringLiteral("Setting"));
    QCOMPARE(settings.Settings()->value(QStringLiteral("Microphone")).toString(), written);
    QCOMPARE(settings.Settings()->value(QStringLiteral("SpotDarkness")).toInt(), 75);
    settings.Settings()->endGroup();
}

// No microphone at all: the box offers the default only and the meter stays empty.
void TestMicrophone::dialogWithoutMicrophone()
{
    FileMicrophone none(FileMicrophone::Kind::Absent);
    ScopedSettings settings;
    SettingDlg dialog(settings.Settings(), nullptr);
    auto* pBox = dialog.findChild<QComboBox*>(QStringLiteral("micCB"));
    auto* pChooser = dialog.findChild<MicrophoneChooser*>();
    QTRY_VERIFY_WITH_TIMEOUT(pChooser->IsListed(), 10000);
    QCOMPARE(pBox->findText(QStringLiteral("default")), -1);
    QCOMPARE(pBox->currentText(), QStringLiteral("系统默认"));
    QTest::qWait(300);
    QCOMPARE(dialog.findChild<QProgressBar*>(QStringLiteral("micLevel"))->value(), 0);
}

QTEST_MAIN(TestMicrophone)
#include "tst_microphone.moc"
