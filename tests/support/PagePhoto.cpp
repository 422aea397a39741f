// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "PagePhoto.h"

#include <QBuffer>
#include <QFont>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QTransform>

#include <cmath>

namespace {

// Makes test pictures of a printed page on a desk, with the exact position of its corners.
// PrintPage draws given lines on a white page, and Take paints that page over a generated desk,
// then adds a hand, uneven light and JPEG loss as the shot asks. The corners come from a pinhole
// projection, and the same four points drive the warp, so they match what is drawn. Text and desk
// come from seeded generators, so equal seeds give equal results. CornerErrorPercent measures
// corners found elsewhere against the stored ones.
constexpr int kDotsPerInch = 150;

// Rounds to the nearest pixel: a 20 mm margin is 118.11 pixels and becomes 118.
int MmToPixels(double dMm)
{
    return static_cast<int>(std::lround(dMm / 25.4 * kDotsPerInch));
}

// Fills the desk with a base colour, wood grain except on grey, and noise from -8 to 8 per pixel.
// The same offset goes to red, green and blue, so brightness varies much more than hue.
QImage DeskTexture(const QSize& size, PagePhoto::Desk eDesk, quint32 nSeed)
{
    QImage desk(size, QImage::Format_RGB32);
    QRandomGenerator random(nSeed);
    QColor base;
    switch (eDesk) {
    case PagePhoto::Desk::Dark:
        base = QColor(58, 46, 40);
        break;
    case PagePhoto::Desk::LightWood:
        base = QColor(206, 178, 138);
        break;
    case PagePhoto::Desk::LightGrey:
        base = QColor(196, 196, 190);
        break;
    }
    const bool bGrain = eDesk != PagePhoto::Desk::LightGrey;
    // Drawn even when there is no grain, so for one seed the noise that follows is the same on
    // every kind of desk.
    const double dPhase = random.bounded(100.0);
    for (int y = 0; y < size.height(); ++y) {
        QRgb* pLine = reinterpret_cast<QRgb*>(desk.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            double dGrain = 0;
            // The slow wave repeats about every 140 rows and is bent along x by the inner sine;
            // the fine one repeats about every 20 rows. Together they add at most 15 either way.
            if (bGrain)
                dGrain = 10.0 * std::sin(y * 0.045 + 3.0 * std::sin(x * 0.004 + dPhase))
                         + 5.0 * std::sin(y * 0.31 + x * 0.01);
            const double dNoise = static_cast<double>(random.bounded(17)) - 8.0;
            // Grain and noise shift a channel by at most 23, so the present colours stay within 17
            // to 229; the clamp matters once a darker or brighter base is added.
            auto level = [&](int c) { return std::clamp(static_cast<int>(c + dGrain + dNoise), 0, 255); };
            pLine[x] = qRgb(level(base.red()), level(base.green()), level(base.blue()));
        }
    }
    return desk;
}

// Draws in units of dUnit, so the hand scales with the page. The palm's centre lies 1.9 units
// behind fingertips; a middle finger is 1.7 long and its round cap adds 0.2, so it reaches just as
// far as fingertips, while the outer two end 0.3 short.
void PaintHand(QPainter* pPainter, const QPointF& fingertips, const QPointF& towardsPage, double dUnit)
{
    // Palm outside, four fingers reaching along towardsPage (a unit vector).
    const QPointF across(-towardsPage.y(), towardsPage.x());
    const QColor skin(212, 160, 128);
    pPainter->setPen(QPen(QColor(150, 105, 85), dUnit * 0.05));
    pPainter->setBrush(skin);
    const QPointF palm = fingertips - towardsPage * dUnit * 1.9;
    pPainter->drawEllipse(palm, dUnit * 1.1, dUnit * 1.1);
    for (int i = 0; i < 4; ++i) {
        // Spreads the fingers evenly about the palm's centre, at -0.63, -0.21, 0.21 and 0.63
        // units.
        const double dAcross = (i - 1.5) * dUnit * 0.42;
        const double dLength = dUnit * (i == 0 || i == 3 ? 1.4 : 1.7);
        const QPointF base = palm + across * dAcross;
        const QPointF tip = base + towardsPage * dLength;
        QPainterPath finger;
        finger.moveTo(base);
        finger.lineTo(tip);
        // The wider dark stroke goes first; the skin stroke over it leaves a rim of 0.03 units on
        // each side.
        pPainter->strokePath(finger, QPen(QColor(150, 105, 85), dUnit * 0.4, Qt::SolidLine, Qt::RoundCap));
        pPainter->strokePath(finger, QPen(skin, dUnit * 0.34, Qt::SolidLine, Qt::RoundCap));
    }
}

} // namespace

QImage PagePhoto::PrintPage(const QStringList& lines, int nPointSize, int nMarginMm, bool bLandscape)
{
    QSize size(MmToPixels(210), MmToPixels(297));
    if (bLandscape)
        size.transpose();
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(static_cast<int>(kDotsPerInch / 0.0254));
    page.setDotsPerMeterY(static_cast<int>(kDotsPerInch / 0.0254));
    QPainter painter(&page);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    // A point is 1/72 inch, so 12 points become 25 pixels. The size is set in pixels so that it
    // does not depend on the screen's resolution.
    font.setPixelSize(static_cast<int>(std::lround(nPointSize * kDotsPerInch / 72.0)));
    painter.setFont(font);
    painter.setPen(QColor(20, 20, 20));
    const int nMargin = MmToPixels(nMarginMm);
    const int nLineHeight = static_cast<int>(painter.fontMetrics().height() * 1.5);
    // drawText takes the baseline, so the ascent is added to put the top of the first line at the
    // margin.
    int y = nMargin + painter.fontMetrics().ascent();
    for (const QString& strLine : lines) {
        // Lines that no longer fit are dropped without notice. Only the baseline is tested, so
        // descenders may reach into the bottom margin; long lines are not wrapped either.
        if (y > size.height() - nMargin)
            break;
        painter.drawText(nMargin, y, strLine);
        y += nLineHeight;
    }
    return page;
}

QStringList PagePhoto::EnglishLines(int nLines, quint32 nSeed)
{
    static const char* const kWords[] = {
        "the",    "camera",  "shows",   "every",   "page",    "on",     "desk",     "teacher", "lesson",
        "water",  "river",   "number",  "garden",  "history", "light",  "paper",    "student", "reads",
        "write",  "quickly", "between", "morning", "science", "bridge", "mountain", "simple",  "yellow",
        "window", "station", "market",  "seven",   "forty",   "animal", "question", "answer",  "school"};
    QRandomGenerator random(nSeed);
    QStringList lines;
    for (int i = 0; i < nLines; ++i) {
        QStringList words;
        for (int w = 0; w < 7; ++w)
            words << QString::fromLatin1(kWords[random.bounded(static_cast<int>(std::size(kWords)))]);
        lines << words.join(QLatin1Char(' '));
    }
    return lines;
}

// Joins eight words per line without spaces, as Chinese is written, so a line has 16 to 24
// characters.
QStringList PagePhoto::ChineseLines(int nLines, quint32 nSeed)
{
    static const char* const kWords[] = {"学生", "老师", "今天", "我们", "中国", "课本", "学习", "问题",
                                         "时间", "天气", "朋友", "数学", "语文", "历史", "地理", "图书馆",
                                         "电脑", "太阳", "河流", "山水", "城市", "工作", "生活", "方法"};
    QRandomGenerator random(nSeed);
    QStringList lines;
    for (int i = 0; i < nLines; ++i) {
        QString strLine;
        for (int w = 0; w < 8; ++w)
            strLine += QString::fromUtf8(kWords[random.bounded(static_cast<int>(std::size(kWords)))]);
        lines << strLine;
    }
    return lines;
}

// Works in layers whose order matters: desk, page, hand, light, then JPEG. The corners are stored
// even when bNoPage leaves the page out.
PagePhoto PagePhoto::Take(const QImage& page, const Shot& shot)
{
    PagePhoto photo;
    photo.m_picture = DeskTexture(shot.picture, shot.eDesk, shot.nSeed);

    // The page's corners in millimetres around its centre, turned on the desk,
    // then seen by a camera tilted about its horizontal axis.
    const double dPageW = page.width(), dPageH = page.height();
    const double dTurn = shot.dTurnDegrees * M_PI / 180.0, dTilt = shot.dTiltDegrees * M_PI / 180.0;
    const double f = 0.9 * std::hypot(shot.picture.width(), shot.picture.height());
    // Places the camera so that the page's longer side covers dHeightShare of the picture height
    // when seen square-on. For 1920 x 1080, f is about 1983; a side of 1754 at 0.85 should span
    // 918 pixels, which gives a distance of about 3788, in page pixels.
    const double dDistance = f * std::max(dPageW, dPageH) / (shot.dHeightShare * shot.picture.height());
    const QPointF centre(shot.picture.width() * (0.5 + shot.shift.x()), shot.picture.height() * (0.5 + shot.shift.y()));
    const QPointF pageCorners[4] = {{-dPageW / 2, -dPageH / 2},
                                    {dPageW / 2, -dPageH / 2},
                                    {dPageW / 2, dPageH / 2},
                                    {-dPageW / 2, dPageH / 2}};
    // The page centre is shifted in the picture by moving it on the desk.
    const double dShiftX = (centre.x() - shot.picture.width() / 2.0) * dDistance / f;
    // Undoes the projection at the centre's depth: 108 picture pixels down become about 206 page
    // pixels on the desk. With a tilt the centre lands only near the requested place.
    const double dShiftY = (centre.y() - shot.picture.height() / 2.0) * dDistance / f;
    QPolygonF seen;
    for (int i = 0; i < 4; ++i) {
        const QPointF p = pageCorners[i];
        // With y pointing down, a positive turn is clockwise in the picture.
        const double x = p.x() * std::cos(dTurn) - p.y() * std::sin(dTurn) + dShiftX;
        const double y = p.x() * std::sin(dTurn) + p.y() * std::cos(dTurn) + dShiftY;
        // A positive tilt moves the lower part of the page away, so its lower edge looks shorter.
        // The projection needs z to stay positive.
        const double yc = y * std::cos(dTilt), z = dDistance + y * std::sin(dTilt);
        const QPointF pt(shot.picture.width() / 2.0 + f * x / z, shot.picture.height() / 2.0 + f * yc / z);
        seen << pt;
        // The index follows the page's own corners, however far the page is turned.
        photo.m_corners[static_cast<size_t>(i)] = pt;
    }

    QPainter painter(&photo.m_picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!shot.bNoPage) {
        QTransform transform;
        // A polygon made from a rectangle repeats its first point at the end; quadToQuad needs
        // exactly four, hence mid(0, 4).
        QTransform::quadToQuad(QPolygonF(QRectF(0, 0, dPageW, dPageH)).mid(0, 4), seen, transform);
        painter.setTransform(transform);
        painter.drawImage(QPointF(0, 0), page);
        // The hand and the light are placed in picture coordinates, not on the page.
        painter.resetTransform();
    }
    if (shot.bHand) {
        // Fingers onto the lower edge, a third of the way along it.
        const QPointF a = photo.m_corners[3], b = photo.m_corners[2];
        const QPointF onEdge = a + (b - a) * 0.35;
        const QLineF edge(a, b);
        // Turns the bottom-left to bottom-right edge a quarter turn: for a level edge (dx, 0) this
        // is (0, -dx), upwards into the page. PaintHand needs it at unit length.
        QPointF inward(edge.dy(), -edge.dx());
        inward /= edge.length();
        const double dUnit = edge.length() * 0.09;
        PaintHand(&painter, onEdge + inward * dUnit * 0.5, inward, dUnit);
    }
    if (shot.bUnevenLight) {
        QLinearGradient falloff(QPointF(0, 0), QPointF(shot.picture.width(), shot.picture.height() * 0.6));
        falloff.setColorAt(0, QColor(255, 255, 255));
        falloff.setColorAt(1, QColor(150, 150, 150));
        // Multiplying by white changes nothing and by 150 leaves 59 % of the brightness. The mode
        // stays set for the shadow, so both darken the desk, page and hand alike.
        painter.setCompositionMode(QPainter::CompositionMode_Multiply);
        painter.fillRect(photo.m_picture.rect(), falloff);
        QRadialGradient shadow(QPointF(shot.picture.width() * 0.8, shot.picture.height() * 0.2),
                               shot.picture.height() * 0.45);
        shadow.setColorAt(0, QColor(190, 190, 190));
        shadow.setColorAt(1, QColor(255, 255, 255));
        painter.fillRect(photo.m_picture.rect(), shadow);
    }
    // The painter must let go of the picture before it is encoded and replaced.
    painter.end();

    if (shot.nJpegQuality > 0) {
        QByteArray baJpeg;
        QBuffer buffer(&baJpeg);
        buffer.open(QIODevice::WriteOnly);
        photo.m_picture.save(&buffer, "JPG", shot.nJpegQuality);
        // Decoding again brings in real compression artefacts; the conversion keeps the format the
        // same as without JPEG.
        photo.m_picture = QImage::fromData(baJpeg, "JPG").convertToFormat(QImage::Format_RGB32);
    }
    return photo;
}

// A tilted page can have two unequal diagonals; the longer one counts.
double PagePhoto::PageDiagonal() const
{
    return std::max(QLineF(m_corners[0], m_corners[2]).length(), QLineF(m_corners[1], m_corners[3]).length());
}

// Corners are compared index by index, so found must use the order of m_corners. With a diagonal
// of 1124 pixels, a worst miss of 11.24 pixels gives 1 %.
double PagePhoto::CornerErrorPercent(const std::array<QPointF, 4>& found) const
{
    double dWorst = 0;
    for (size_t i = 0; i < 4; ++i)
        dWorst = std::max(dWorst, QLineF(m_corners[i], found[i]).length());
    return 100.0 * dWorst / PageDiagonal();
}
