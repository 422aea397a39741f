// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// Remarks on their way through the renderer and the video view: they turn,
// mirror and pixelate with the picture in the output picture, land under the
// mouse on a turned or mirrored display, and take their pens and text
// settings from config.ini.
#include "sources/IDeviceMgr.h"
#include "support/PixelProbe.h"
#include "support/ScopedSettings.h"
#include "support/TestImages.h"
#include "view/QTRender.h"
#include "view/VideoRenderWidget.h"
#include "view/VideoView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSettings>
#include <QtTest>

#include <memory>

namespace {

struct RenderDeleter
{
    void operator()(QTRender* p) const { p->Release(); }
};
using RenderPtr = std::unique_ptr<QTRender, RenderDeleter>;

constexpr int W = 120;
constexpr int H = 80;

QImage White(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// Where picture pixel p shows in the output after turning (clockwise) and
// mirroring a W x H picture.
QPoint Shown(QPoint p, int angle, bool mirror)
{
    QPoint q;
    int outWidth = W;
    switch (angle) {
    case 90:
        q = QPoint(H - 1 - p.y(), p.x());
        outWidth = H;
        break;
    case 180:
        q = QPoint(W - 1 - p.x(), H - 1 - p.y());
        break;
    case 270:
        q = QPoint(p.y(), W - 1 - p.x());
        outWidth = H;
        break;
    default:
        q = p;
    }
    if (mirror)
        q.setX(outWidth - 1 - q.x());
    return q;
}

void SendMouse(QWidget& w, QEvent::Type type, QPoint pos)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &event);
}

// Sum of the alpha down one column of the layer, in pixels of full coverage:
// the width of a horizontal stroke times its opacity.
double Coverage(const QImage& layer, int x)
{
    int sum = 0;
    for (int y = 0; y < layer.height(); ++y)
        sum += qAlpha(layer.pixel(x, y));
    return sum / 255.0;
}

QTRender* RenderOf(VideoView& view)
{
    return static_cast<QTRender*>(view.GetRender());
}

} // namespace

class TestRemarkPipeline : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void remarksFollowEffects_data();
    void remarksFollowEffects();
    void strokeLandsUnderMouse_data();
    void strokeLandsUnderMouse();
    void remarksLostOnSizeChange();
    void storedPenReadBackOpaque_data();
    void storedPenReadBackOpaque();
    void reportedPenWrittenAndReadBack();
    void storedTextColourOpaque();
    void clearAllThroughView();

private:
    std::unique_ptr<ScopedSettings> m_pSettings;
    // What the objects under test are given.
    QSettings* m_pStore = nullptr;
    IDeviceMgr* m_pDeviceMgr = nullptr;
};

void TestRemarkPipeline::init()
{
    m_pSettings = std::make_unique<ScopedSettings>();
    m_pStore = m_pSettings->Settings();
    m_pDeviceMgr = nullptr;
}

void TestRemarkPipeline::cleanup()
{
    m_pSettings.reset();
}

void TestRemarkPipeline::remarksFollowEffects_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    QTest::addColumn<bool>("mosaic");
    for (int angle : {0, 90, 180, 270})
        for (bool mirror : {false, true})
            QTest::addRow("%d%s", angle, mirror ? " mirrored" : "") << angle << mirror << false;
    QTest::newRow("90 mirrored pixelated") << 90 << true << true;
    QTest::newRow("0 pixelated") << 0 << false << true;
}

void TestRemarkPipeline::remarksFollowEffects()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);
    QFETCH(bool, mosaic);

    RenderPtr render(new QTRender);
    const QImage frame = TestImages::Noise(W, H, 7);
    render->SetImage(frame);
    render->SetPen(QPen(QColor(0, 255, 0), 3));
    render->SetRemarkType(5);
    render->MousePress(10, 10);
    render->MouseRelease(40, 30);
    render->SetTextColor(QColor(255, 0, 255));
    render->DrawText(60, 5, QStringLiteral("F"));
    render->SetRemarkType(12);
    render->MousePress(80, 50);
    render->MouseRelease(110, 75);

    // The composition at picture resolution, before any effect.
    QImage expected = frame.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&expected);
        render->Remarks().Compose(painter);
    }
    if (angle != 0)
        expected = expected.transformed(QTransform().rotate(angle), Qt::FastTransformation);
    if (mosaic)
        expected = TestImages::Pixelated(expected);
    if (mirror)
        expected = expected.mirrored(true, false);

    render->SetRotation(angle);
    render->SetMirror(mirror);
    render->SetMosaic(mosaic);
    QVERIFY(render->RenderOutput());
    const QImage output = render->GetOutputPixmap()->convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(output, expected.convertToFormat(QImage::Format_ARGB32));

    if (!mosaic) {
        // The rectangle's top edge and the shaded area sit where the picture
        // pixels under them went.
        const QRgb edge = output.pixel(Shown({25, 10}, angle, mirror));
        QCOMPARE(qGreen(edge), 255);
        QVERIFY(qRed(edge) < 60 && qBlue(edge) < 60);
        QCOMPARE(output.pixel(Shown({95, 62}, angle, mirror)), qRgb(0, 0, 0));
        QCOMPARE(output.pixel(Shown({25, 20}, angle, mirror)), frame.pixel(25, 20));
    }
}

void TestRemarkPipeline::strokeLandsUnderMouse_data()
{
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("mirror");
    for (int angle : {0, 90, 180, 270})
        for (bool mirror : {false, true})
            QTest::addRow("%d%s", angle, mirror ? " mirrored" : "") << angle << mirror;
}

// A line dragged on the display shows under the mouse in the output picture
// whatever the turn and mirror (the display shows the output 1:1 here).
void TestRemarkPipeline::strokeLandsUnderMouse()
{
    QFETCH(int, angle);
    QFETCH(bool, mirror);

    VideoRenderWidget widget;
    const bool turned = angle == 90 || angle == 270;
    widget.resize(turned ? H : W, turned ? W : H);
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.SetImage(White(W, H));
    widget.SetRotation(angle);
    widget.SetMirrorFlag(mirror);
    auto* render = static_cast<QTRender*>(widget.GetRender());
    render->SetMirror(mirror);
    render->SetRemarkType(1);
    render->SetPen(QPen(QColor(0, 0, 255), 3));

    const QPoint from(15, 20);
    const QPoint to(turned ? 60 : 100, turned ? 100 : 60);
    SendMouse(widget, QEvent::MouseButtonPress, from);
    SendMouse(widget, QEvent::MouseMove, (from + to) / 2);
    SendMouse(widget, QEvent::MouseMove, to);
    // The preview follows the mouse too.
    QVERIFY(render->RenderOutput());
    QImage output = *render->GetOutputPixmap();
    QVERIFY(PixelProbe::Differs(output, (from + to) / 2, Qt::white, 2));
    SendMouse(widget, QEvent::MouseButtonRelease, to);

    QVERIFY(render->RenderOutput());
    output = render->GetOutputPixmap()->convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(output.size(), widget.size());
    for (const QPoint& p : {from, to, (from + to) / 2})
        QVERIFY2(PixelProbe::Differs(output, p, Qt::white, 2),
                 qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    QVERIFY(!PixelProbe::Differs(output, QPoint(from.x(), to.y()), Qt::white, 3));
}

void TestRemarkPipeline::remarksLostOnSizeChange()
{
    RenderPtr render(new QTRender);
    render->SetImage(White(W, H));
    render->SetRemarkType(7);
    render->MousePress(10, 10);
    render->MouseRelease(60, 50);
    QVERIFY(PixelProbe::InkCount(render->Remarks().Layer()) > 0);

    // A new picture of the same size keeps them.
    render->SetImage(TestImages::Noise(W, H));
    QVERIFY(PixelProbe::InkCount(render->Remarks().Layer()) > 0);

    render->SetImage(White(W + 1, H));
    QCOMPARE(PixelProbe::InkCount(render->Remarks().Layer()), 0);
    QVERIFY(render->RenderOutput());
    const QImage output = render->GetOutputPixmap()->convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(output, White(W + 1, H));
}

void TestRemarkPipeline::storedPenReadBackOpaque_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QVariant>("width");
    QTest::addColumn<QVariant>("colour");
    QTest::addColumn<QColor>("expectedColour");
    QTest::addColumn<int>("expectedWidth");

    QTest::newRow("translucent red, index 2")
        << 5 << "Rectangle" << QVariant(2) << QVariant(0x40ff0000u) << QColor(255, 0, 0) << 5;
    QTest::newRow("nothing stored: black, 1 px") << 1 << "Line" << QVariant() << QVariant() << QColor(0, 0, 0) << 1;
    QTest::newRow("fully transparent blue, index 3")
        << 7 << "Round" << QVariant(3) << QVariant(0x000000ffu) << QColor(0, 0, 255) << 7;
    QTest::newRow("index past the table")
        << 6 << "Diamond" << QVariant(9) << QVariant(0xff00ff00u) << QColor(0, 255, 0) << 7;
    QTest::newRow("negative index") << 3 << "Arrow" << QVariant(-2) << QVariant(0xff00ff00u) << QColor(0, 255, 0) << 1;
}

// The pen a tool takes from config.ini: opaque whatever alpha was stored,
// of the width the size index names.
void TestRemarkPipeline::storedPenReadBackOpaque()
{
    QFETCH(int, operation);
    QFETCH(QString, group);
    QFETCH(QVariant, width);
    QFETCH(QVariant, colour);
    QFETCH(QColor, expectedColour);
    QFETCH(int, expectedWidth);

    m_pStore->beginGroup(group);
    if (width.isValid())
        m_pStore->setValue(QStringLiteral("Width"), width);
    if (colour.isValid())
        m_pStore->setValue(QStringLiteral("Color"), colour);
    m_pStore->endGroup();

    VideoView view(m_pStore, m_pDeviceMgr);
    view.GetRenderWidget()->SetImage(White(200, 160));
    view.OnRemarkOperationChanged(operation);
    // Every shape tool draws with that pen: a horizontal line through the
    // rectangle tool's top edge is enough to measure it.
    QTRender* render = RenderOf(view);
    render->SetRemarkType(1);
    render->MousePress(20, 80);
    render->MouseRelease(180, 80);
    const QImage& layer = render->Remarks().Layer();
    QVERIFY(qAbs(Coverage(layer, 100) - expectedWidth) < 0.05);
    // Thin strokes are only partly covered: allow for the rounding of the
    // premultiplied colour.
    const QRgb c = qUnpremultiply(layer.pixel(100, 80));
    QVERIFY2(qAbs(qRed(c) - expectedColour.red()) <= 2 && qAbs(qGreen(c) - expectedColour.green()) <= 2
                 && qAbs(qBlue(c) - expectedColour.blue()) <= 2,
             qPrintable(QColor(c).name()));
}

// What the tool box reports is used at once as reported and stored with its
// alpha; a view started later reads it back opaque.
void TestRemarkPipeline::reportedPenWrittenAndReadBack()
{
    {
        VideoView view(m_pStore, m_pDeviceMgr);
        view.GetRenderWidget()->SetImage(White(200, 160));
        view.OnRemarkOperationChanged(1);
        QColor crColor(0, 0, 255, 102);
        view.OptionSettingChanged(2, crColor);
        QTRender* render = RenderOf(view);
        render->MousePress(20, 80);
        render->MouseRelease(180, 80);
        QVERIFY(qAbs(Coverage(render->Remarks().Layer(), 100) - 5 * 102 / 255.0) < 0.1);
    }
    m_pStore->beginGroup(QStringLiteral("Line"));
    QCOMPARE(m_pStore->value(QStringLiteral("Width")).toInt(), 2);
    QCOMPARE(m_pStore->value(QStringLiteral("Color")).toUInt(), 0x660000ffu);
    m_pStore->endGroup();
    m_pStore->sync();

    QSettings reopened(m_pSettings->FilePath(), QSettings::IniFormat);
    QSettings* previous = m_pStore;
    m_pStore = &reopened;
    VideoView view(m_pStore, m_pDeviceMgr);
    view.GetRenderWidget()->SetImage(White(200, 160));
    view.OnRemarkOperationChanged(1);
    QTRender* render = RenderOf(view);
    render->MousePress(20, 80);
    render->MouseRelease(180, 80);
    m_pStore = previous;
    QVERIFY(qAbs(Coverage(render->Remarks().Layer(), 100) - 5) < 0.05);
    QCOMPARE(QColor(render->Remarks().Layer().pixel(100, 80)).rgb(), qRgb(0, 0, 255));
}

void TestRemarkPipeline::storedTextColourOpaque()
{
    m_pStore->beginGroup(QStringLiteral("Text"));
    m_pStore->setValue(QStringLiteral("Weight"), 1);
    m_pStore->setValue(QStringLiteral("Color"), 0x2000ff00u);
    m_pStore->endGroup();
    VideoView view(m_pStore, m_pDeviceMgr);
    view.GetRenderWidget()->SetImage(White(300, 200));
    view.OnRemarkOperationChanged(8);
    view.GetRender()->DrawText(10, 10, QStringLiteral("HHH"));
    const QImage& layer = RenderOf(view)->Remarks().Layer();
    int opaque = 0;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x)
            if (qAlpha(layer.pixel(x, y)) == 255) {
                QCOMPARE(layer.pixel(x, y), qRgb(0, 255, 0));
                ++opaque;
            }
    QVERIFY(opaque > 20);
    // 26 points, as the text box shows it.
    RemarkLayer reference;
    reference.Reset(300, 200);
    reference.SetFontSize(26);
    reference.DrawText(10, 10, QStringLiteral("HHH"));
    QCOMPARE(PixelProbe::InkBounds(layer), PixelProbe::InkBounds(reference.Layer()));
}

void TestRemarkPipeline::clearAllThroughView()
{
    VideoView view(m_pStore, m_pDeviceMgr);
    view.GetRenderWidget()->SetImage(White(200, 160));
    view.OnRemarkOperationChanged(5);
    QTRender* render = RenderOf(view);
    render->MousePress(20, 20);
    render->MouseRelease(100, 100);
    QVERIFY(PixelProbe::InkCount(render->Remarks().Layer()) > 0);
    view.OnRemarkOperationChanged(10);
    QCOMPARE(PixelProbe::InkCount(render->Remarks().Layer()), 0);
    QCOMPARE(view.GetRemarkOperation(), 5);
    QCOMPARE(render->GetRemarkType(), 5);
    render->MousePress(20, 20);
    render->MouseRelease(100, 100);
    QVERIFY(PixelProbe::Inked(render->Remarks().Layer(), {60, 20}, 1));
}

QTEST_MAIN(TestRemarkPipeline)
#include "tst_remarkpipeline.moc"
