// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/EncodedStream.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// Frees the encoder, frame, packet and converters, skipping those still null; pStream stays,
// because it belongs to the format context.
EncodedStream::~EncodedStream()
{
    avcodec_free_context(&pCodec);
    av_frame_free(&pFrame);
    av_packet_free(&pPacket);
    sws_freeContext(pScaler);
    swr_free(&pResampler);
}
