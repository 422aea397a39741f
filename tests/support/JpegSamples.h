// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QColor>
#include <QImage>

#include <cstdint>
#include <vector>

// JPEG pictures made at test time.
class JpegSamples
{
public:
    // A w x h picture of one colour, written by Qt's JPEG writer.
    static std::vector<uint8_t> Solid(int w, int h, const QColor& color);
    // Left half one colour, right half another, written by FFmpeg's MJPEG encoder.
    static std::vector<uint8_t> Halves(int w, int h, const QColor& left, const QColor& right);
    // A complete JPEG (start and end markers in place) whose picture data
    // is damaged a third of the way in, as a flaky USB transfer leaves it.
    static std::vector<uint8_t> Damaged(int w, int h);
    // Bytes that are no JPEG at all.
    static std::vector<uint8_t> Garbage(size_t nLength);
    // The picture written by libjpeg-turbo with the standard Huffman tables;
    // nSubsampling is a TJSAMP_* value (TJSAMP_GRAY gives a grey JPEG).
    static std::vector<uint8_t> Turbo(const QImage& image, int nSubsampling, int nQuality = 90);
    // Lossless JPEG (SOF3), which libjpeg-turbo 2 does not decode and FFmpeg does.
    static std::vector<uint8_t> Lossless(const QImage& image);
    // The same sample with its Huffman table segments (DHT) taken out, the way
    // many USB cameras send Motion-JPEG.
    static std::vector<uint8_t> WithoutHuffmanTables(const std::vector<uint8_t>& jpeg);
};
