// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Every output of the picture pipeline on the real view over a USB camera
// (the scripted capture device, decoding at the size asked as a real one
// does): for each camera size, view size and screen density, the size each
// output gets, and how sharp it is against the camera's full picture (the
// structural similarity of a printed page). A row for another density than
// this process's runs in a child of this program started with
// QT_SCALE_FACTOR set, as a high-density screen runs the program.
#include "support/FileMicrophone.h"
#include "support/MediaProbe.h"
#include "support/MessageBoxCatcher.h"
#include "support/PictureSsim.h"
#include "support/UvcViewRig.h"
#include "view/CaptureRules.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"
#include "view/ViewPictureSource.h"
#include "view/pipeline/PicturePipeline.h"

#include <QDir>
#include <QImageReader>
#include <QLoggingCategory>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

extern "C" {
#include <libavutil/log.h>
}

#include <map>

namespace {

using Bytes = UvcViewRig::Bytes;

enum class Output { View, Snapshot, Recording, ScanPage, ScanOutline, Timelapse };

const char* OutputName(Output eOutput)
{
    switch (eOutput) {
    case Output::View:
        return "view";
    case Output::Snapshot:
        return "snapshot";
    case Output::Recording:
        return "recording";
    case Output::ScanPage:
        return "scanned page";
    case Output::ScanOutline:
        return "scan outline";
    case Output::Timelapse:
        return "time-lapse";
    }
    return "";
}

QString Figures(double dOutput, double dReference)
{
    return QStringLiteral("SSIM %1, reference %2").arg(dOutput, 0, 'f', 4).arg(dReference, 0, 'f', 4);
}

// image at size: area-averaged when smaller, smoothly enlarged when larger.
QImage Resized(const QImage& image, const QSize& size)
{
    if (image.size() == size)
        return image;
    if (size.width() <= image.width() && size.height() <= image.height())
        return UvcViewRig::AreaShrunk(image, size);
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB32);
}

// The structural similarity of the middle of two pictures of one size (at
// most 800 x 600 of the page's print: the measure costs too much on whole
// pictures of 5 MP).
double Ssim(const QImage& a, const QImage& b)
{
    const QSize szPart = a.size().boundedTo(QSize(800, 600));
    const QRect rcPart(QPoint((a.width() - szPart.width()) / 2, (a.height() - szPart.height()) / 2), szPart);
    return PictureSsim::Ssim(a.copy(rcPart), b.copy(rcPart));
}

} // namespace

Q_DECLARE_METATYPE(Output)

class TestPipelineOutputs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outputs_data();
    void outputs();

private:
    // Runs the rows of density dRatio in a child process, once; the child's
    // report.
    const QString& ChildReport(double dRatio);

    std::map<double, QStringList> m_rowsByRatio;
    std::map<double, QString> m_reports;
};

void TestPipelineOutputs::initTestCase()
{
    av_log_set_level(AV_LOG_ERROR);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
}

void TestPipelineOutputs::outputs_data()
{
    QTest::addColumn<Output>("output");
    QTest::addColumn<QSize>("camera");
    QTest::addColumn<QSize>("view"); // the view's size in logical pixels
    QTest::addColumn<double>("ratio");

    const Output outputs[] = {Output::View,     Output::Snapshot,    Output::Recording,
                              Output::ScanPage, Output::ScanOutline, Output::Timelapse};
    const QSize cameras[] = {QSize(1280, 720), QSize(1920, 1080), QSize(2592, 1944)};
    const QSize views[] = {QSize(929, 697), QSize(480, 361)};
    const double ratios[] = {1.0, 1.5, 2.0};
    m_rowsByRatio.clear();
    for (double dRatio : ratios)
        for (const QSize& camera : cameras)
            for (const QSize& view : views)
                for (Output eOutput : outputs) {
                    const QString strTag = QStringLiteral("%1 %2x%3 in %4x%5 at %6")
                                               .arg(QLatin1String(OutputName(eOutput)))
                                               .arg(camera.width())
                                               .arg(camera.height())
                                               .arg(view.width())
                                               .arg(view.height())
                                               .arg(dRatio);
                    QTest::newRow(qPrintable(strTag)) << eOutput << camera << view << dRatio;
                    m_rowsByRatio[dRatio] << QStringLiteral("outputs:") + strTag;
                }
}

const QString& TestPipelineOutputs::ChildReport(double dRatio)
{
    auto it = m_reports.find(dRatio);
    if (it != m_reports.end())
        return it->second;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(dRatio));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), m_rowsByRatio[dRatio]);
    QString strReport;
    if (!child.waitForStarted(10000))
        strReport = QStringLiteral("not started: ") + child.errorString();
    else if (!child.waitForFinished(500000))
        strReport = QStringLiteral("not finished in time");
    strReport += QString::fromUtf8(child.readAll());
    return m_reports[dRatio] = strReport;
}

void TestPipelineOutputs::outputs()
{
    QFETCH(Output, output);
    QFETCH(QSize, camera);
    QFETCH(QSize, view);
    QFETCH(double, ratio);

    if (!qFuzzyCompare(qApp->devicePixelRatio(), ratio)) {
        const QString& strReport = ChildReport(ratio);
        const QString strTag = QString::fromUtf8(QTest::currentDataTag());
        const QString strPass = QStringLiteral("PASS   : TestPipelineOutputs::outputs(%1)").arg(strTag);
        if (!strReport.contains(strPass)) {
            // The child's lines about this row.
            QStringList lines;
            for (const QString& strLine : strReport.split(QLatin1Char('\n')))
                if (strLine.contains(strTag) || strLine.contains(QLatin1String("Loc:"))
                    || strLine.contains(QLatin1String("Actual")) || strLine.contains(QLatin1String("Expected")))
                    lines << strLine;
            QFAIL(qPrintable(QStringLiteral("in the child at scale %1:\n").arg(ratio) + lines.join('\n')));
        }
        return;
    }

    UvcViewRig rig(camera);
    QTemporaryDir saveDir;
    QVERIFY(saveDir.isValid());
    QSettings* pStore = rig.settings.Settings();
    pStore->setValue(QStringLiteral("Setting/SavePath"), saveDir.path());
    pStore->setValue(QStringLiteral("Setting/SaveResolution"), 2);   // up to 2592x1944
    pStore->setValue(QStringLiteral("Setting/RecordResolution"), 1); // up to 1920x1080
    const auto pView = rig.NewView(view);
    VideoView& videoView = *pView;
    QVERIFY(QTest::qWaitForWindowExposed(&videoView));
    QVERIFY(videoView.GetCamera());
    const QImage page = UvcViewRig::Page(camera);
    const Bytes sample = UvcViewRig::Sample(page);
    rig.Show(videoView, sample);
    // The camera's full picture: what every output's sharpness is measured against.
    const QImage full = UvcViewRig::Decoded(sample);
    QCOMPARE(full.size(), camera);
    // What the view shows, in the screen's own pixels.
    const QSize szScreen = videoView.GetRenderWidget()->size() * ratio;
    // The view's picture made larger again: what an output reading the
    // view's picture would get.
    auto fromView = [&](const QSize& size) { return Resized(Resized(full, szScreen), size); };
    auto checkSharp = [&](const QImage& picture, const QSize& size, double dAtLeast) {
        QCOMPARE(picture.size(), size);
        const QImage reference = Resized(full, size);
        const double dSsim = Ssim(picture, reference);
        QVERIFY2(dSsim >= dAtLeast, qPrintable(Figures(dSsim, dAtLeast)));
        // Sharper than the view's picture could give, where that is clearly
        // smaller (this output may be compressed, the view's is not).
        if (szScreen.width() < size.width() * 4 / 5) {
            const double dFromView = Ssim(fromView(size), reference);
            QVERIFY2(dSsim > dFromView, qPrintable(Figures(dSsim, dFromView)));
        }
    };

    switch (output) {
    case Output::View: {
        const QImage screen = videoView.GetRenderWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(screen.size(), szScreen);
        if (szScreen.width() <= camera.width()) {
            // As close to the page shrunk perfectly as the full picture shrunk the same way.
            const QImage ideal = UvcViewRig::AreaShrunk(page, szScreen);
            const double dScreen = Ssim(screen, ideal);
            const double dFull = Ssim(UvcViewRig::AreaShrunk(full, szScreen), ideal);
            QVERIFY2(dScreen >= dFull - 0.005, qPrintable(Figures(dScreen, dFull)));
        } else {
            // Larger than the camera's picture: the full picture enlarged once.
            const QImage reference = Resized(full, szScreen);
            const double dScreen = Ssim(screen, reference);
            QVERIFY2(dScreen >= 0.97, qPrintable(Figures(dScreen, 0.97)));
        }
        break;
    }
    case Output::Snapshot: {
        MessageBoxCatcher warnings;
        videoView.OnSetControlHappend(0);
        QCOMPARE(warnings.Count(), 0);
        const QStringList shots = QDir(saveDir.filePath("Screenshot")).entryList(QDir::Files);
        QCOMPARE(shots.size(), 1);
        const QImage shot = QImageReader(saveDir.filePath("Screenshot/" + shots.first())).read();
        checkSharp(shot.convertToFormat(QImage::Format_RGB32), CaptureRules::FitInBox(camera, QSize(2592, 1944), false),
                   0.95);
        break;
    }
    case Output::Recording: {
        FileMicrophone mic;
        QVERIFY(mic.IsValid());
        MessageBoxCatcher warnings;
        videoView.OnSetControlHappend(1);
        QVERIFY2(videoView.IsRecording(), qPrintable(warnings.Texts().join(' ')));
        for (int i = 0; i < 3; ++i) {
            rig.pDevice->Deliver(sample);
            videoView.OnReadFrame();
            QTest::qWait(100);
        }
        videoView.OnSetControlHappend(1);
        QVERIFY(!videoView.IsRecording());
        const QStringList files = QDir(saveDir.filePath("Record")).entryList(QDir::Files);
        QCOMPARE(files.size(), 1);
        MediaProbe probe(saveDir.filePath("Record/" + files.first()));
        QVERIFY(probe.IsOpen());
        checkSharp(probe.FirstPicture(), CaptureRules::FitInBox(camera, QSize(1920, 1080), true), 0.9);
        break;
    }
    case Output::ScanPage:
        // The camera's full picture itself, to the bit.
        QCOMPARE(videoView.Pipeline()->Take(QSize()).convertToFormat(QImage::Format_RGB32), full);
        break;
    case Output::ScanOutline: {
        const QSize box(960, 960);
        const QImage small = videoView.Pipeline()->Take(box);
        QCOMPARE(small.size(), CaptureRules::FitInBox(camera, box, false));
        break;
    }
    case Output::Timelapse: {
        ViewPictureSource source(&videoView);
        QImage picture;
        QVERIFY(source.Grab(&picture));
        QCOMPARE(picture.convertToFormat(QImage::Format_RGB32), full);
        break;
    }
    }
}

QTEST_MAIN(TestPipelineOutputs)
#include "tst_pipelineoutputs.moc"
