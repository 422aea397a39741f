// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "JpegSamples.h"

#include "sources/uvc/MjpegEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <turbojpeg.h>

// Makes JPEG byte strings in memory with Qt's writer, an MJPEG encoder, libjpeg-turbo and FFmpeg's
// lossless encoder. The methods share no state and return their bytes by value. Damaged and
// WithoutHuffmanTables work on the encoded stream instead, relying on the two-byte big-endian
// length after a marker, which counts itself but not the marker. Turbo and Lossless return an
// empty vector when the encoder fails.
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
        // The inner scope ends the painter before the pixels are read for encoding.
        QPainter p(&image);
        // For an odd width the right side gets the extra column: w = 5 gives 2 columns on the left
        // and 3 on the right.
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
            // The scan header's length field sits at i + 2, so i = 600 with length 12 puts the
            // picture data at 614.
            const size_t nScan = i + 2 + ((size_t(out[i + 2]) << 8) | out[i + 3]);
            // Subtracting 2 leaves the end marker out of the span: 3616 bytes in all with data
            // from 614 gives 614 + 3000 / 3 = 1614.
            const size_t nAt = nScan + (out.size() - 2 - nScan) / 3;
            // At most 32 bytes are overwritten, and k + 2 < size keeps the last two, the end
            // marker, intact.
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
    // The fixed seed makes every run produce the same bytes.
    uint32_t x = 12345;
    for (auto& b : out) {
        x = x * 1103515245u + 12345u;
        // The low bits of such a generator repeat after short periods, so bits 16 to 23 are used;
        // the first byte is 220.
        b = static_cast<uint8_t>(x >> 16);
    }
    return out;
}

std::vector<uint8_t> JpegSamples::Turbo(const QImage& image, int nSubsampling, int nQuality)
{
    // On a little-endian machine RGB32 lies in memory as B, G, R, X, which is what TJPF_BGRX below
    // expects.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    std::vector<uint8_t> out;
    tjhandle h = tjInitCompress();
    if (!h)
        return out;
    // A null buffer of size 0 makes tjCompress2 allocate the output itself, so it must be released
    // with tjFree.
    unsigned char* pJpeg = nullptr;
    unsigned long ulSize = 0;
    if (tjCompress2(h, rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(), TJPF_BGRX, &pJpeg, &ulSize,
                    nSubsampling, nQuality, TJFLAG_ACCURATEDCT)
        == 0)
        out.assign(pJpeg, pJpeg + ulSize);
    tjFree(pJpeg);
    tjDestroy(h);
    return out;
}

std::vector<uint8_t> JpegSamples::Lossless(const QImage& image)
{
    const QImage bgra = image.convertToFormat(QImage::Format_ARGB32);
    std::vector<uint8_t> out;
    const AVCodec* pCodec = avcodec_find_encoder(AV_CODEC_ID_LJPEG);
    AVCodecContext* pContext = pCodec ? avcodec_alloc_context3(pCodec) : nullptr;
    AVFrame* pFrame = av_frame_alloc();
    AVPacket* pPacket = av_packet_alloc();
    if (pContext && pFrame && pPacket) {
        pContext->width = bgra.width();
        pContext->height = bgra.height();
        pContext->pix_fmt = AV_PIX_FMT_BGRA;
        pContext->time_base = AVRational {1, 25};
        if (avcodec_open2(pContext, pCodec, nullptr) == 0) {
            pFrame->format = AV_PIX_FMT_BGRA;
            pFrame->width = bgra.width();
            pFrame->height = bgra.height();
            // The frame borrows bgra's pixels without a buffer reference, so av_frame_free leaves
            // them alone and bgra must outlive the encoding.
            pFrame->data[0] = const_cast<uint8_t*>(bgra.constBits());
            pFrame->linesize[0] = int(bgra.bytesPerLine());
            if (avcodec_send_frame(pContext, pFrame) == 0 && avcodec_receive_packet(pContext, pPacket) == 0)
                out.assign(pPacket->data, pPacket->data + pPacket->size);
        }
    }
    // These run on every path; the FFmpeg free functions accept pointers that are still null.
    av_packet_free(&pPacket);
    av_frame_free(&pFrame);
    avcodec_free_context(&pContext);
    return out;
}

std::vector<uint8_t> JpegSamples::WithoutHuffmanTables(const std::vector<uint8_t>& jpeg)
{
    // Marker segments up to the start of scan; the DHT ones (FF C4) are left out.
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + std::min<size_t>(2, jpeg.size()));
    size_t i = 2;
    while (i + 4 <= jpeg.size() && jpeg[i] == 0xFF) {
        const uint8_t marker = jpeg[i + 1];
        // The marker's 2 bytes are added to the stored length: 01 A2 is 418, so the next segment
        // starts 420 bytes on.
        const size_t nSegment = 2 + ((size_t(jpeg[i + 2]) << 8) | jpeg[i + 3]);
        if (marker == 0xDA) // start of scan: the rest is copied as it is
            break;
        if (marker != 0xC4)
            out.insert(out.end(), jpeg.begin() + i, jpeg.begin() + std::min(i + nSegment, jpeg.size()));
        i += nSegment;
    }
    // A length that overshoots a cut-off input leaves i past the end, and then nothing remains to
    // copy.
    if (i < jpeg.size())
        out.insert(out.end(), jpeg.begin() + i, jpeg.end());
    return out;
}
