#pragma once

#include <cstddef>
#include <cstdint>

struct AVCodecContext;
struct AVPacket;
struct AVFrame;
struct SwsContext;

// Decodes one Motion-JPEG sample into a packed BGRA picture (4 bytes a pixel,
// rows top first, width * 4 bytes a row, alpha 255).
//
// The decoder, packet, frame, colour converter and output buffer are kept from
// one picture to the next; the converter is remade only when the picture's
// size or pixel layout changes, and the buffer only grows.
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

    // Decodes one sample. On success the picture is in Buffer(), Width() x Height().
    bool Decode(const uint8_t* pData, size_t nLength);

    uint8_t* Buffer() const { return m_pBuffer; }
    int Capacity() const { return m_nCapacity; }
    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }

private:
    bool ConvertToBgra(const AVFrame* pFrame);

    bool m_bOpened = false;
    AVCodecContext* m_pContext = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    SwsContext* m_pSws = nullptr;
    uint8_t* m_pBuffer = nullptr;
    int m_nCapacity = 0;
    int m_nWidth = 0;   // size of the picture in the buffer
    int m_nHeight = 0;
    int m_nSwsWidth = 0; // what the converter was made for
    int m_nSwsHeight = 0;
    int m_nSwsFormat = -1;
};
