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

std::vector<uint8_t> JpegSamples::Damaged(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    {
        QPainter p(&image);
        QLinearGradient gradient(0, 0, w, h);
        gradient.setColorAt(0, Qt::yellow);
        gradient.setColorAt(1, Qt::darkBlue);
        p.fillRect(image.rect(), gradient);
        p.setPen(Qt::white);
        for (int x = 0; x < w; x += 5)
            p.drawLine(x, 0, w - x, h);
    }
    MjpegEncoder encoder(2);
    std::vector<uint8_t> out;
    encoder.Encode(image.constBits(), w, h, image.bytesPerLine(), out);
    // The picture data starts after the start-of-scan header.
    for (size_t i = 0; i + 3 < out.size(); ++i) {
        if (out[i] == 0xFF && out[i + 1] == 0xDA) {
            const size_t nScan = i + 2 + ((size_t(out[i + 2]) << 8) | out[i + 3]);
            const size_t nAt = nScan + (out.size() - 2 - nScan) / 3;
            for (size_t k = nAt; k < nAt + 32 && k + 2 < out.size(); ++k)
                out[k] = 0xFF;
            break;
        }
    }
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
