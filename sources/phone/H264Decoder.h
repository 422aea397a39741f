#pragma once

#include "sources/BgraConverter.h"

#include <cstdint>
#include <vector>

struct AVCodec;
struct AVCodecContext;
struct AVCodecParserContext;
struct AVFrame;
struct AVPacket;

// Decodes an H.264 Annex B byte stream: FFmpeg's parser cuts it into frames,
// the decoder decodes them and libswscale converts each picture to 32-bit
// BGRA (rows top first, no padding) at the decoded size.
class H264Decoder
{
public:
    H264Decoder();
    ~H264Decoder();
    H264Decoder(const H264Decoder&) = delete;
    H264Decoder& operator=(const H264Decoder&) = delete;

    bool Open();
    // Feeds nLength bytes through parser, decoder and converter. Returns the
    // number of pictures decoded and converted from them; *pnWidth and *pnHeight are set to
    // the decoded size when it differs (the BGRA buffer is then reallocated).
    int Decode(const uint8_t* pData, int nLength, int* pnWidth, int* pnHeight);
    bool Close();

    uint8_t* GetBgraBuffer() const { return m_bgra.Buffer(); }
    // Bytes of the picture in the buffer: width * height * 4, 0 before the first.
    int GetBgraSize() const { return m_bgra.Buffer() ? m_bgra.Width() * m_bgra.Height() * 4 : 0; }

private:
    // Converts m_pFrame into the BGRA buffer; false when it could not.
    bool ConvertPicture(int* pnWidth, int* pnHeight);

    AVCodecContext* m_pContext = nullptr;
    const AVCodec* m_pCodec = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVCodecParserContext* m_pParser = nullptr;
    AVFrame* m_pFrame = nullptr;
    BgraConverter m_bgra;
    std::vector<uint8_t> m_input;   // padded copy of the bytes being parsed; grows, never shrinks
};
