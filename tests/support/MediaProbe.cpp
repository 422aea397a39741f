// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/MediaProbe.h"

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Decodes a whole media file in one pass and condenses it into figures per stream. The MediaProbe
// constructor does all the work: it opens the file, sets up decoders, feeds them packet by packet,
// flushes them and turns the running sums into durations and RMS levels. StreamState holds the
// decoder and the sums needed only during that pass, under the same index as the stream's entry in
// m_streams. Its timestamp limits start at opposite extremes, so a stream without timestamps keeps
// llMaxEnd below llMinPts and gets no duration.
struct StreamState
{
    AVCodecContext* pCodec = nullptr;
    long long llMinPts = std::numeric_limits<long long>::max();
    long long llMaxEnd = std::numeric_limits<long long>::min();
    double dSquares = 0;
    long long llSquareCount = 0;
    long long llAudibleFrom = -1; // first sample (per channel) above the silence level
    double dSoundSquares = 0;
    long long llSoundCount = 0;
    long long llLastLoud = -1; // last sample (per channel) louder than half full scale
};

// Returns one sample scaled to full scale 1.0. Planar formats keep a plane per channel; packed
// ones interleave them, so in stereo sample 10 of channel 1 is at index 10 * 2 + 1 = 21.
double SampleValue(const AVFrame* frame, int ch, int i)
{
    const auto fmt = static_cast<AVSampleFormat>(frame->format);
    const bool planar = av_sample_fmt_is_planar(fmt);
    const int channels = frame->ch_layout.nb_channels;
    const uint8_t* base = planar ? frame->extended_data[ch] : frame->extended_data[0];
    const int idx = planar ? i : i * channels + ch;
    // Mapping planar formats to their packed twin lets each case serve both layouts.
    switch (av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_FLT:
        return reinterpret_cast<const float*>(base)[idx];
    case AV_SAMPLE_FMT_DBL:
        return reinterpret_cast<const double*>(base)[idx];
    case AV_SAMPLE_FMT_S16:
        return reinterpret_cast<const int16_t*>(base)[idx] / 32768.0;
    case AV_SAMPLE_FMT_S32:
        return reinterpret_cast<const int32_t*>(base)[idx] / 2147483648.0;
    default:
        // Samples in any other format read as silence.
        return 0;
    }
}

// Mean of the luma plane (planar YUV), sampled on a grid.
double MeanLuma(const AVFrame* frame)
{
    double dSum = 0;
    int nCount = 0;
    for (int y = 0; y < frame->height; y += 8) {
        for (int x = 0; x < frame->width; x += 8) {
            // Rows are linesize bytes apart, which can be more than the width because of padding.
            dSum += frame->data[0][y * frame->linesize[0] + x];
            ++nCount;
        }
    }
    return nCount > 0 ? dSum / nCount : 0;
}

} // namespace

namespace {

QImage ToImage(const AVFrame* frame)
{
    // libswscale's vector code may write past a row's last pixel: rows of a
    // whole number of 64 pixels and a spare row, cut to size afterwards.
    QImage padded(FFALIGN(frame->width, 64), frame->height + 1, QImage::Format_RGB32);
    // Source and destination sizes are equal, so only the pixel format changes. BGRA matches
    // RGB32's byte order on little-endian machines. A picture 100 pixels wide is written into rows
    // of 128 and cropped back at the end.
    SwsContext* sws =
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    uint8_t* dst[4] = {padded.bits(), nullptr, nullptr, nullptr};
    int lines[4] = {static_cast<int>(padded.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, lines);
    sws_freeContext(sws);
    return padded.copy(0, 0, frame->width, frame->height);
}

} // namespace

MediaProbe::MediaProbe(const QString& strPath, const PictureVisitor& fnVisit)
{
    AVFormatContext* format = nullptr;
    // On failure avformat_open_input frees the context itself, so there is nothing to close here.
    if (avformat_open_input(&format, QFile::encodeName(strPath).constData(), nullptr, nullptr) < 0)
        return;
    if (avformat_find_stream_info(format, nullptr) < 0) {
        avformat_close_input(&format);
        return;
    }
    m_bOpen = true;
    m_strFormat = QString::fromLatin1(format->iformat->name);

    std::vector<StreamState> states(format->nb_streams);
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* st = format->streams[i];
        Stream s;
        s.nIndex = static_cast<int>(i);
        s.nId = st->id;
        s.strCodec = QString::fromLatin1(avcodec_get_name(st->codecpar->codec_id));
        s.nProfile = st->codecpar->profile;
        s.nWidth = st->codecpar->width;
        s.nHeight = st->codecpar->height;
        s.nSampleRate = st->codecpar->sample_rate;
        s.nChannels = st->codecpar->ch_layout.nb_channels;
        // An unknown rate can have a zero denominator, which av_q2d would divide by.
        if (st->avg_frame_rate.den > 0)
            s.dFrameRate = av_q2d(st->avg_frame_rate);
        m_streams.append(s);
        if (const AVCodec* dec = avcodec_find_decoder(st->codecpar->codec_id)) {
            AVCodecContext* ctx = avcodec_alloc_context3(dec);
            if (ctx && avcodec_parameters_to_context(ctx, st->codecpar) >= 0) {
                // Makes the decoder check checksums and the bitstream and fail on damage, so that
                // it shows up in nDecodeErrors.
                ctx->err_recognition = AV_EF_CRCCHECK | AV_EF_BITSTREAM | AV_EF_EXPLODE;
                if (avcodec_open2(ctx, dec, nullptr) >= 0) {
                    states[i].pCodec = ctx;
                    continue;
                }
            }
            // Reached only when the decoder could not be set up, since success continues above.
            // The stream then still gets its packet count and duration, but no frames.
            avcodec_free_context(&ctx);
        }
    }

    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Takes every frame the decoder has ready for one stream and adds it to the figures. It runs
    // after each packet and once more after the flush.
    auto receive = [&](unsigned idx) {
        StreamState& state = states[idx];
        Stream& s = m_streams[static_cast<int>(idx)];
        for (;;) {
            const int r = avcodec_receive_frame(state.pCodec, frame);
            // EAGAIN means the decoder wants another packet, EOF that it is fully drained; neither
            // is an error.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return;
            if (r < 0) {
                ++s.nDecodeErrors;
                return;
            }
            if (frame->decode_error_flags || (frame->flags & AV_FRAME_FLAG_CORRUPT))
                ++s.nDecodeErrors;
            if (state.pCodec->codec_type == AVMEDIA_TYPE_VIDEO) {
                if (s.llFrames == 0 && m_firstPicture.isNull())
                    m_firstPicture = ToImage(frame);
                // Timestamps count in the stream's time base: 45000 at 1/90000 is 0.5 seconds.
                // Pictures without a timestamp are not passed on.
                if (fnVisit && frame->best_effort_timestamp != AV_NOPTS_VALUE)
                    fnVisit(frame->best_effort_timestamp * av_q2d(format->streams[idx]->time_base), ToImage(frame));
                ++s.llFrames;
                if (s.dFirstBrightSeconds < 0 && MeanLuma(frame) > 128
                    && frame->best_effort_timestamp != AV_NOPTS_VALUE)
                    s.dFirstBrightSeconds = frame->best_effort_timestamp * av_q2d(format->streams[idx]->time_base);
            } else if (state.pCodec->codec_type == AVMEDIA_TYPE_AUDIO) {
                constexpr double kSilence = 0.01; // AAC's noise on digital silence stays far below
                // Has to run before the summing loop, which relies on llAudibleFrom. llFrames
                // still holds the samples of earlier frames, so i = 100 in the third frame of 1024
                // is sample 2148.
                for (int i = 0; i < frame->nb_samples && state.llAudibleFrom < 0; ++i) {
                    for (int ch = 0; ch < frame->ch_layout.nb_channels; ++ch) {
                        if (std::abs(SampleValue(frame, ch, i)) > kSilence) {
                            state.llAudibleFrom = s.llFrames + i;
                            break;
                        }
                    }
                }
                // Channels are walked one after the other, so for the second one llLastLoud may
                // already lie ahead of llAt. The distance is then negative or zero, and a click
                // present in both channels is listed once.
                for (int ch = 0; ch < frame->ch_layout.nb_channels; ++ch) {
                    for (int i = 0; i < frame->nb_samples; ++i) {
                        const double v = SampleValue(frame, ch, i);
                        state.dSquares += v * v;
                        ++state.llSquareCount;
                        if (state.llAudibleFrom >= 0 && s.llFrames + i >= state.llAudibleFrom) {
                            state.dSoundSquares += v * v;
                            ++state.llSoundCount;
                        }
                        if (std::abs(v) > 0.5 && frame->sample_rate > 0) {
                            const long long llAt = s.llFrames + i;
                            if (s.dFirstLoudSeconds < 0)
                                s.dFirstLoudSeconds = double(llAt) / frame->sample_rate;
                            // The gap is measured from the last loud sample, not from the start of
                            // the sound. At 48000 Hz it must exceed 4800 samples: after one at
                            // 1000, a loud sample at 5800 belongs to the same sound and one at
                            // 5801 starts a new one.
                            if (state.llLastLoud < 0
                                || llAt - state.llLastLoud > kQuietBetweenSeconds * frame->sample_rate)
                                s.vecLoudSeconds.append(double(llAt) / frame->sample_rate);
                            state.llLastLoud = std::max(state.llLastLoud, llAt);
                        }
                    }
                }
                // Advanced only after the loops, which use it as the frame's offset.
                s.llFrames += frame->nb_samples;
            }
            av_frame_unref(frame);
        }
    };

    while (av_read_frame(format, packet) >= 0) {
        const unsigned idx = static_cast<unsigned>(packet->stream_index);
        // Some formats reveal new streams while being read; these have no entry and are skipped.
        if (idx < states.size()) {
            Stream& s = m_streams[static_cast<int>(idx)];
            ++s.nPackets;
            StreamState& state = states[idx];
            const long long pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
            if (pts != AV_NOPTS_VALUE) {
                state.llMinPts = std::min(state.llMinPts, pts);
                // The maximum is kept because packets arrive in decoding order, where the last one
                // need not end last. Three packets of 3600 ticks from 0 end at 10800, or 0.12
                // seconds at 1/90000.
                state.llMaxEnd = std::max(state.llMaxEnd, pts + std::max<long long>(packet->duration, 0));
            }
            if (state.pCodec) {
                if (avcodec_send_packet(state.pCodec, packet) < 0)
                    ++s.nDecodeErrors;
                receive(idx);
            }
        }
        av_packet_unref(packet);
    }
    for (unsigned i = 0; i < states.size(); ++i) {
        StreamState& state = states[i];
        Stream& s = m_streams[static_cast<int>(i)];
        if (state.pCodec) {
            // A null packet starts draining, so receive also gets the frames held back for
            // reordering or delay; without it they would be missing from the counts.
            avcodec_send_packet(state.pCodec, nullptr);
            receive(i);
        }
        if (state.llMaxEnd > state.llMinPts)
            s.dDurationSeconds =
                static_cast<double>(state.llMaxEnd - state.llMinPts) * av_q2d(format->streams[i]->time_base);
        if (state.llSquareCount > 0)
            s.dAudioRms = std::sqrt(state.dSquares / static_cast<double>(state.llSquareCount));
        if (state.llSoundCount > 0)
            s.dSoundRms = std::sqrt(state.dSoundSquares / static_cast<double>(state.llSoundCount));
        avcodec_free_context(&state.pCodec);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    // Closed last, because the durations above still read the streams' time bases.
    avformat_close_input(&format);
}
