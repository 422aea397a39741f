#pragma once

#include "sources/BgraConverter.h"

#include <cstddef>
#include <cstdint>

struct AVCodecContext;
struct AVPacket;
struct AVFrame;

// Decodes one Motion-JPEG sample into a packed BGRA picture (4 bytes a pixel,
// rows top first, width * 4 bytes a row, alpha 255).
//
// The decoder, packet, frame and BGRA converter are kept from one picture to
// the next.
class MjpegDecoder
{
public:
    MjpegDecoder();
    ~MjpegDecoder();
    MjpegDecoder(const MjpegDecoder&) = delete;
    MjpegDecoder& operator=(const MjpegDecoder&) = delete;

    bool Open();
    void Close();
    bool IsOpened() const { return m_bOpened; }

    // Decodes one sample. On success the picture is in Buffer(), Width() x
    // Height(). A sample the decoder finds damaged fails (strict error
    // recognition) and leaves the previous picture in place.
    bool Decode(const uint8_t* pData, size_t nLength);

    uint8_t* Buffer() const { return m_bgra.Buffer(); }
    int Capacity() const { return m_bgra.Capacity(); }
    int Width() const { return m_bgra.Width(); }
    int Height() const { return m_bgra.Height(); }

private:

    bool m_bOpened = false;
    AVCodecContext* m_pContext = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    BgraConverter m_bgra;
};
