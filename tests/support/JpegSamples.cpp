#include "JpegSamples.h"

#include "sources/uvc/MjpegEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

std::vector<uint8_t> JpegSamples::Solid(int w, int h, const QColor& color)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 95);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> JpegSamples::Halves(int w, int h, const QColor& left, const QColor& right)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(right);
    {
        QPainter p(&image);
        p.fillRect(0, 0, w / 2, h, left);
    }
    MjpegEncoder encoder(2);
    std::vector<uint8_t> out;
    encoder.Encode(image.constBits(), w, h, image.bytesPerLine(), out);
    return out;
}

std::vector<uint8_t> JpegSamples::Garbage(size_t nLength)
{
    std::vector<uint8_t> out(nLength);
    uint32_t x = 12345;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return out;
}
