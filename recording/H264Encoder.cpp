// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/H264Encoder.h"

#include "recording/EncodedStream.h"
#include "recording/EncoderChoice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <thread>

namespace {

// Sets up a software H.264 encoder and turns captured pictures into its input frames. Open works
// on local pointers and hands them to output only when every step has succeeded. Fill relies on
// the encoder and frame from Open and keeps its scaler in output from one picture to the next. It
// neither sets a timestamp nor sends the frame to the encoder.
constexpr int kRateControlBufferBits = 31457280;

} // namespace

bool H264Encoder::Open(AVFormatContext* pFormat, const VideoStreamSettings& settings, const std::string& strEncoder,
                       EncodedStream& output)
{
    // 4:2:0 needs even sizes.
    const int nWidth = settings.nWidth & ~1;
    // Clearing the lowest bit rounds down: 1081 becomes 1080, and 1 becomes 0, which is refused
    // below.
    const int nHeight = settings.nHeight & ~1;
    if (nWidth <= 0 || nHeight <= 0)
        return false;
    const AVCodec* codec = EncoderChoice::H264(strEncoder);
    if (!codec)
        return false;

    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return false;
    // hardware_concurrency may return 0 when it cannot tell, hence the lower bound of one thread.
    const int nHardwareThreads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    context->thread_count = std::min(nHardwareThreads, std::max(1, settings.nThreadLimit));
    context->thread_type = FF_THREAD_FRAME;
    // Containers such as MP4 keep the parameter sets in their header; the flag must be set before
    // avcodec_open2 to have them put into extradata.
    if (pFormat->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // The setting is in kbit/s, so 4000 becomes 4000000; target, minimum and maximum all get it,
    // which keeps the rate constant.
    const int64_t llBitRate = static_cast<int64_t>(settings.nBitRate) * 1000;
    context->bit_rate = llBitRate;
    context->rc_max_rate = llBitRate;
    context->rc_min_rate = llBitRate;
    context->rc_buffer_size = kRateControlBufferBits;
    context->width = nWidth;
    context->height = nHeight;
    context->time_base = AVRational {1, settings.nFrameRate};
    context->framerate = AVRational {settings.nFrameRate, 1};
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->profile = EncoderChoice::ProfileFromName(settings.strProfile);
    context->keyint_min = 0;
    // At most 15 seconds between key frames: 450 pictures at 30 per second.
    context->gop_size = 15 * settings.nFrameRate;
    context->qmin = 10;
    context->qmax = 25;
    // These options belong to the particular encoder; one that lacks them returns an error, which
    // is ignored, and opens without them.
    if (context->priv_data) {
        av_opt_set(context->priv_data, "preset", "superfast", 0);
        av_opt_set(context->priv_data, "tune", "zerolatency", 0);
        if (settings.nLookahead >= 0)
            av_opt_set_int(context->priv_data, "rc-lookahead", settings.nLookahead, 0);
    }

    AVFrame* frame = nullptr;
    AVStream* stream = nullptr;
    bool ok = avcodec_open2(context, codec, nullptr) >= 0;
    if (ok) {
        frame = av_frame_alloc();
        ok = frame != nullptr;
    }
    if (ok) {
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = nWidth;
        frame->height = nHeight;
        ok = av_frame_get_buffer(frame, 0) == 0;
    }
    if (ok) {
        stream = avformat_new_stream(pFormat, nullptr);
        ok = stream && avcodec_parameters_from_context(stream->codecpar, context) >= 0;
    }
    if (!ok) {
        av_frame_free(&frame);
        avcodec_free_context(&context);
        return false;
    }
    stream->time_base = AVRational {1, settings.nFrameRate};
    stream->avg_frame_rate = AVRational {settings.nFrameRate, 1};

    output.pStream = stream;
    output.pCodec = context;
    output.pFrame = frame;
    return true;
}

bool H264Encoder::Fill(EncodedStream& output, const uint8_t* pPixels, int nWidth, int nHeight)
{
    // The scaler is rebuilt only when the input size changes.
    output.pScaler =
        sws_getCachedContext(output.pScaler, nWidth, nHeight, AV_PIX_FMT_BGR0, output.pCodec->width,
                             output.pCodec->height, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    // The encoder may still hold references to the previous picture's buffer; scaling into it
    // without this call could change a picture not yet encoded.
    if (!output.pScaler || av_frame_make_writable(output.pFrame) < 0)
        return false;

    uint8_t* srcData[4] = {};
    int srcLines[4] = {};
    // Copies nothing, only points into pPixels; alignment 1 means unpadded rows, so a width of
    // 1919 gives 7676 bytes a row.
    if (av_image_fill_arrays(srcData, srcLines, pPixels, AV_PIX_FMT_BGR0, nWidth, nHeight, 1) < 0)
        return false;
    sws_scale(output.pScaler, srcData, srcLines, 0, nHeight, output.pFrame->data, output.pFrame->linesize);
    return true;
}
