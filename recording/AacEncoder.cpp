// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/AacEncoder.h"

#include "recording/EncodedStream.h"
#include "recording/EncoderChoice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

// Opens the encoder, its frame and the sample converter, and adds the audio stream to pFormat. The
// output and *pnFrameBytes are set only on success. *pnFrameBytes is the amount of captured data
// Fill takes per call: 1024 samples in 2 channels of 2 bytes make 4096.
bool AacEncoder::Open(AVFormatContext* pFormat, const AudioStreamSettings& settings, const std::string& strEncoder,
                      EncodedStream& output, int* pnFrameBytes)
{
    const AVCodec* codec = EncoderChoice::Audio(strEncoder);
    if (!codec)
        return false;

    // The capture delivers interleaved 16-bit samples; the encoder gets them in
    // its own format (FFmpeg's AAC encoder takes planar float only).
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;
    // An encoder without a format list keeps S16. Otherwise its first format is used, unless S16
    // is in the list too: then the samples need no change of format.
    if (codec->sample_fmts) {
        sampleFormat = codec->sample_fmts[0];
        for (const AVSampleFormat* p = codec->sample_fmts; *p != AV_SAMPLE_FMT_NONE; ++p) {
            if (*p == AV_SAMPLE_FMT_S16)
                sampleFormat = AV_SAMPLE_FMT_S16;
        }
    }

    // HE-AAC when the encoder offers it, otherwise (or if it refuses) LC.
    int candidates[2] = {FF_PROFILE_AAC_LOW, FF_PROFILE_UNKNOWN};
    if (EncoderChoice::OffersProfile(codec, FF_PROFILE_AAC_HE)) {
        candidates[0] = FF_PROFILE_AAC_HE;
        candidates[1] = FF_PROFILE_AAC_LOW;
    }
    AVCodecContext* context = nullptr;
    for (int profile : candidates) {
        // Marks the unused second place when HE-AAC is not offered and LC is the only candidate.
        if (profile == FF_PROFILE_UNKNOWN)
            break;
        context = avcodec_alloc_context3(codec);
        if (!context)
            return false;
        context->bit_rate = settings.nBitRate;
        av_channel_layout_default(&context->ch_layout, settings.nChannels);
        context->sample_rate = settings.nSampleRate;
        context->sample_fmt = sampleFormat;
        context->profile = profile;
        // One tick per sample, so timestamps can be counted in samples.
        context->time_base = AVRational {1, settings.nSampleRate};
        // Some containers, MP4 among them, keep the codec's configuration in the file header and
        // not in the stream. The flag has to be set before the encoder is opened.
        if (pFormat->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(context, codec, nullptr) == 0)
            break;
        // Also sets context to null, so after the loop null means that every candidate was
        // refused. Each try gets a fresh context.
        avcodec_free_context(&context);
    }
    if (!context)
        return false;

    // A frame_size of 0 means that the encoder accepts any number of samples; 1024 is the usual
    // length of an AAC frame.
    const int nFrameSize = context->frame_size > 0 ? context->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    SwrContext* resampler = nullptr;
    bool ok = frame != nullptr;
    if (ok) {
        // av_frame_get_buffer works out the buffer size from the sample count, format and channel
        // layout, so they must be set first.
        frame->nb_samples = nFrameSize;
        frame->format = context->sample_fmt;
        frame->sample_rate = context->sample_rate;
        ok = av_channel_layout_copy(&frame->ch_layout, &context->ch_layout) == 0 && av_frame_get_buffer(frame, 0) == 0;
    }
    // The output side comes first in the arguments, then the input. Layout and rate are the same
    // on both sides, so only the sample format is converted.
    ok = ok
         && swr_alloc_set_opts2(&resampler, &context->ch_layout, context->sample_fmt, context->sample_rate,
                                &context->ch_layout, AV_SAMPLE_FMT_S16, context->sample_rate, 0, nullptr)
                == 0
         && swr_init(resampler) == 0;
    AVStream* stream = ok ? avformat_new_stream(pFormat, nullptr) : nullptr;
    // Handles every failure since the encoder was opened. The free functions accept pointers that
    // are still null, so it does not matter how far the setup got.
    if (!stream || avcodec_parameters_from_context(stream->codecpar, context) < 0) {
        av_frame_free(&frame);
        swr_free(&resampler);
        avcodec_free_context(&context);
        return false;
    }
    // A wish only: the muxer may choose another time base when it writes the header, so packets
    // have to be rescaled to the stream's value.
    stream->time_base = AVRational {1, settings.nSampleRate};

    // From here on output holds the encoder, frame and converter; the stream belongs to pFormat.
    output.pStream = stream;
    output.pCodec = context;
    output.pFrame = frame;
    output.pResampler = resampler;
    *pnFrameBytes = av_samples_get_buffer_size(nullptr, settings.nChannels, nFrameSize, AV_SAMPLE_FMT_S16, 1);
    return true;
}

bool AacEncoder::Fill(EncodedStream& output, const uint8_t* pData)
{
    // The encoder may still hold a reference to the samples of the last frame; this gives the
    // frame its own buffer in that case, so they are not overwritten.
    if (av_frame_make_writable(output.pFrame) < 0)
        return false;
    // Same rate in and out: one capture buffer converts to exactly one encoder frame.
    const int nFrameSize = output.pFrame->nb_samples;
    // Interleaved samples lie in a single plane, so one pointer is enough for all channels.
    const uint8_t* input[1] = {pData};
    // pData must hold a full frame, the *pnFrameBytes reported by Open. Fewer converted samples
    // than that count as a failure, as does a negative error code.
    return swr_convert(output.pResampler, output.pFrame->data, nFrameSize, input, nFrameSize) == nFrameSize;
}
