// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/StreamMuxer.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <thread>

namespace {

constexpr int kRateControlBufferBits = 31457280;
constexpr int kFileBufferBytes = 64 * 1024;
// What finishing the file may still need per packet written (the index),
// and in any case.
constexpr int64_t kIndexBytesPerPacket = 32;
constexpr int64_t kTrailerBytes = 64 * 1024;

bool HasSuffix(const char* pName, const char* pSuffix)
{
    const size_t nName = std::strlen(pName);
    const size_t nSuffix = std::strlen(pSuffix);
    return nName >= nSuffix && std::strcmp(pName + nName - nSuffix, pSuffix) == 0;
}

bool SupportsPixelFormat(const AVCodec* pCodec, AVPixelFormat format)
{
    if (!pCodec->pix_fmts)
        return true; // the encoder does not say: let avcodec_open2 decide
    for (const AVPixelFormat* p = pCodec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p) {
        if (*p == format)
            return true;
    }
    return false;
}

bool IsUsableH264Encoder(const AVCodec* pCodec)
{
    return pCodec && av_codec_is_encoder(pCodec) && pCodec->id == AV_CODEC_ID_H264
        && !StreamMuxer::IsHardwareEncoder(pCodec)
        && SupportsPixelFormat(pCodec, AV_PIX_FMT_YUV420P);
}

bool OffersProfile(const AVCodec* pCodec, int nProfile)
{
    if (!pCodec->profiles)
        return false;
    for (const AVProfile* p = pCodec->profiles; p->profile != FF_PROFILE_UNKNOWN; ++p) {
        if (p->profile == nProfile)
            return true;
    }
    return false;
}

} // namespace

StreamMuxer::StreamMuxer(const std::string& strPath, const std::string& strFormat,
                         const std::string& strVersion)
    : m_strPath(strPath)
    , m_strFormat(strFormat)
{
    const AVOutputFormat* format = av_guess_format(m_strFormat.c_str(), nullptr, nullptr);
    if (!format) {
        m_strFormat = "mpegts";
        format = av_guess_format(m_strFormat.c_str(), nullptr, nullptr);
    }
    if (!format)
        return;
    if (avformat_alloc_output_context2(&m_pFormatContext, format, nullptr, m_strPath.c_str()) < 0
        || !m_pFormatContext) {
        m_pFormatContext = nullptr;
        return;
    }
    // Our own file under FFmpeg's buffered writer, so that every write is
    // checked and the file can be synced. A file of the same name is truncated.
    if (m_file.Open(m_strPath)) {
        auto* buffer = static_cast<unsigned char*>(av_malloc(kFileBufferBytes));
        AVIOContext* pb = buffer ? avio_alloc_context(buffer, kFileBufferBytes, 1, &m_file, nullptr,
                                                      &StreamMuxer::WriteToFile, &StreamMuxer::SeekInFile)
                                 : nullptr;
        if (!pb) {
            av_free(buffer);
            m_file.Close();
        }
        m_pFormatContext->pb = pb;
        m_pFormatContext->flags |= AVFMT_FLAG_CUSTOM_IO;
        m_file.SetTailReserve(kTrailerBytes);
    }

    av_dict_free(&m_pFormatContext->metadata);
    if (!strVersion.empty())
        av_dict_set(&m_pFormatContext->metadata, "service_name", ("libencoder-" + strVersion).c_str(), 0);
    av_dict_set(&m_pFormatContext->metadata, "title", "", 0);
    av_dict_set(&m_pFormatContext->metadata, "service_provider", "Opal", 0);
    av_dict_set_int(&m_pFormatContext->metadata, "video_track_timescale", 20, 0);

    m_video.pPacket = av_packet_alloc();
    m_audio.pPacket = av_packet_alloc();
}

StreamMuxer::OutputStream::~OutputStream()
{
    avcodec_free_context(&pCodec);
    av_frame_free(&pFrame);
    av_packet_free(&pPacket);
    sws_freeContext(pScaler);
    swr_free(&pResampler);
}

StreamMuxer::~StreamMuxer()
{
    if (m_pFormatContext) {
        CloseFile();
        avformat_free_context(m_pFormatContext);
    }
}

int StreamMuxer::WriteToFile(void* pOpaque, uint8_t* pData, int nBytes)
{
    auto* pFile = static_cast<RecordingFile*>(pOpaque);
    if (pFile->Write(pData, nBytes))
        return nBytes;
    return pFile->ErrorNumber() != 0 ? AVERROR(pFile->ErrorNumber()) : AVERROR(EIO);
}

int64_t StreamMuxer::SeekInFile(void* pOpaque, int64_t llOffset, int nWhence)
{
    auto* pFile = static_cast<RecordingFile*>(pOpaque);
    if (nWhence & AVSEEK_SIZE)
        return pFile->Size();
    const int64_t pos = pFile->Seek(llOffset, nWhence & ~AVSEEK_FORCE);
    return pos >= 0 ? pos : AVERROR(-pos);
}

void StreamMuxer::CloseFile()
{
    if (AVIOContext* pb = m_pFormatContext ? m_pFormatContext->pb : nullptr) {
        avio_flush(pb);
        av_freep(&pb->buffer);
        avio_context_free(&m_pFormatContext->pb);
    }
    m_file.Close();
}

void StreamMuxer::CheckWrite(int nResult)
{
    // The file's own error says more than FFmpeg's code; a write FFmpeg
    // refused without touching the file counts as well.
    if (nResult < 0 || m_file.GetProblem() != RecordingFile::Problem::None
        || (m_pFormatContext->pb && m_pFormatContext->pb->error < 0))
        m_bFailed = true;
}

bool StreamMuxer::SyncToDisk()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!IsOpen() || m_bFinished)
        return !m_bFailed;
    avio_flush(m_pFormatContext->pb);
    if (!m_file.Sync())
        m_bFailed = true;
    CheckWrite(0);
    return !m_bFailed;
}

bool StreamMuxer::IsOpen() const
{
    return m_pFormatContext && m_pFormatContext->pb;
}

bool StreamMuxer::IsHardwareEncoder(const AVCodec* pCodec)
{
    if (!pCodec)
        return false;
    if (pCodec->capabilities & (AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID))
        return true;
    if (pCodec->pix_fmts) {
        for (const AVPixelFormat* p = pCodec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p) {
            const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(*p);
            if (desc && (desc->flags & AV_PIX_FMT_FLAG_HWACCEL))
                return true;
        }
    }
    static const char* const kHardwareSuffixes[] = {
        "_qsv", "_nvenc", "_vaapi", "_omx", "_v4l2m2m", "_amf", "_mf",
        "_videotoolbox", "_mediacodec", "_vulkan", "_rkmpp", "_cuda",
    };
    for (const char* suffix : kHardwareSuffixes) {
        if (HasSuffix(pCodec->name, suffix))
            return true;
    }
    return false;
}

int StreamMuxer::ProfileFromName(const std::string& strProfile)
{
    if (strProfile == "baseline")
        return FF_PROFILE_H264_BASELINE;
    if (strProfile == "main")
        return FF_PROFILE_H264_MAIN;
    if (strProfile == "high10")
        return FF_PROFILE_H264_HIGH_10;
    if (strProfile == "high422")
        return FF_PROFILE_H264_HIGH_422;
    if (strProfile == "high444")
        return FF_PROFILE_H264_HIGH_444;
    return FF_PROFILE_H264_HIGH; // empty, "high" and anything unknown
}

std::string StreamMuxer::VideoEncoderName() const
{
    return m_video.pCodec && m_video.pCodec->codec ? m_video.pCodec->codec->name : "";
}

int StreamMuxer::AudioEncoderDelay() const
{
    return m_audio.pCodec ? m_audio.pCodec->initial_padding : 0;
}

std::string StreamMuxer::AudioEncoderName() const
{
    return m_audio.pCodec && m_audio.pCodec->codec ? m_audio.pCodec->codec->name : "";
}

bool StreamMuxer::AddAudioStream(const AudioStreamSettings& settings, const std::string& strEncoder)
{
    if (!IsOpen() || m_audio.pCodec || m_bHeaderWritten || settings.nSampleRate <= 0
        || settings.nChannels <= 0)
        return false;

    const AVCodec* codec = avcodec_find_encoder_by_name(strEncoder.c_str());
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO)
        return false;

    // The capture delivers interleaved 16-bit samples; the encoder gets them in
    // its own format (FFmpeg's AAC encoder takes planar float only).
    AVSampleFormat sampleFormat = AV_SAMPLE_FMT_S16;
    if (codec->sample_fmts) {
        sampleFormat = codec->sample_fmts[0];
        for (const AVSampleFormat* p = codec->sample_fmts; *p != AV_SAMPLE_FMT_NONE; ++p) {
            if (*p == AV_SAMPLE_FMT_S16)
                sampleFormat = AV_SAMPLE_FMT_S16;
        }
    }

    // HE-AAC when the encoder offers it, otherwise (or if it refuses) LC.
    int candidates[2] = {FF_PROFILE_AAC_LOW, FF_PROFILE_UNKNOWN};
    if (OffersProfile(codec, FF_PROFILE_AAC_HE)) {
        candidates[0] = FF_PROFILE_AAC_HE;
        candidates[1] = FF_PROFILE_AAC_LOW;
    }
    AVCodecContext* context = nullptr;
    for (int profile : candidates) {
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
        context->time_base = AVRational{1, settings.nSampleRate};
        if (m_pFormatContext->oformat->flags & AVFMT_GLOBALHEADER)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(context, codec, nullptr) == 0)
            break;
        avcodec_free_context(&context);
    }
    if (!context)
        return false;

    const int nFrameSize = context->frame_size > 0 ? context->frame_size : 1024;
    AVFrame* frame = av_frame_alloc();
    SwrContext* resampler = nullptr;
    bool ok = frame != nullptr;
    if (ok) {
        frame->nb_samples = nFrameSize;
        frame->format = context->sample_fmt;
        frame->sample_rate = context->sample_rate;
        ok = av_channel_layout_copy(&frame->ch_layout, &context->ch_layout) == 0
            && av_frame_get_buffer(frame, 0) == 0;
    }
    ok = ok
        && swr_alloc_set_opts2(&resampler, &context->ch_layout, context->sample_fmt,
                               context->sample_rate, &context->ch_layout, AV_SAMPLE_FMT_S16,
                               context->sample_rate, 0, nullptr) == 0
        && swr_init(resampler) == 0;
    AVStream* stream = ok ? avformat_new_stream(m_pFormatContext, nullptr) : nullptr;
    if (!stream || avcodec_parameters_from_context(stream->codecpar, context) < 0) {
        av_frame_free(&frame);
        swr_free(&resampler);
        avcodec_free_context(&context);
        return false;
    }
    stream->id = kAudioStreamId;
    stream->time_base = AVRational{1, settings.nSampleRate};

    m_audio.pStream = stream;
    m_audio.pCodec = context;
    m_audio.pFrame = frame;
    m_audio.pResampler = resampler;
    m_nAudioFrameBytes = av_samples_get_buffer_size(nullptr, settings.nChannels, nFrameSize,
                                                    AV_SAMPLE_FMT_S16, 1);
    return true;
}

bool StreamMuxer::AddVideoStream(const VideoStreamSettings& settings, const std::string& strEncoder)
{
    if (!IsOpen() || m_video.pCodec || m_bHeaderWritten || settings.nFrameRate <= 0)
        return false;
    // 4:2:0 needs even sizes.
    const int nWidth = settings.nWidth & ~1;
    const int nHeight = settings.nHeight & ~1;
    if (nWidth <= 0 || nHeight <= 0)
        return false;

    const AVCodec* codec = avcodec_find_encoder_by_name(strEncoder.c_str());
    if (!IsUsableH264Encoder(codec)) {
        codec = nullptr;
        void* it = nullptr;
        while (const AVCodec* candidate = av_codec_iterate(&it)) {
            if (IsUsableH264Encoder(candidate)) {
                codec = candidate;
                break;
            }
        }
    }
    if (!codec)
        return false;

    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context)
        return false;
    const int nHardwareThreads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    context->thread_count = std::min(nHardwareThreads, std::max(1, settings.nThreadLimit));
    context->thread_type = FF_THREAD_FRAME;
    if (m_pFormatContext->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int64_t llBitRate = static_cast<int64_t>(settings.nBitRate) * 1000;
    context->bit_rate = llBitRate;
    context->rc_max_rate = llBitRate;
    context->rc_min_rate = llBitRate;
    context->rc_buffer_size = kRateControlBufferBits;
    context->width = nWidth;
    context->height = nHeight;
    context->time_base = AVRational{1, settings.nFrameRate};
    context->framerate = AVRational{settings.nFrameRate, 1};
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->profile = ProfileFromName(settings.strProfile);
    context->keyint_min = 0;
    context->gop_size = 15 * settings.nFrameRate;
    context->qmin = 10;
    context->qmax = 25;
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
        stream = avformat_new_stream(m_pFormatContext, nullptr);
        ok = stream && avcodec_parameters_from_context(stream->codecpar, context) >= 0;
    }
    if (!ok) {
        av_frame_free(&frame);
        avcodec_free_context(&context);
        return false;
    }
    stream->id = kVideoStreamId;
    stream->time_base = AVRational{1, settings.nFrameRate};
    stream->avg_frame_rate = AVRational{settings.nFrameRate, 1};

    m_video.pStream = stream;
    m_video.pCodec = context;
    m_video.pFrame = frame;
    return true;
}

bool StreamMuxer::WriteHeader()
{
    if (!IsOpen() || m_bHeaderWritten || m_pFormatContext->nb_streams == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int nResult = avformat_write_header(m_pFormatContext, nullptr);
    avio_flush(m_pFormatContext->pb);
    CheckWrite(nResult);
    m_bHeaderWritten = nResult >= 0 && !m_bFailed;
    m_llHeaderBytes = m_file.Size();
    return m_bHeaderWritten;
}

bool StreamMuxer::EncodeVideo(const uint8_t* pPixels, int nWidth, int nHeight)
{
    if (!m_video.pCodec || !m_bHeaderWritten || m_bFinished || m_bFailed || !pPixels || nWidth <= 0
        || nHeight <= 0)
        return false;

    // The scaler is rebuilt only when the input size changes.
    m_video.pScaler = sws_getCachedContext(m_video.pScaler, nWidth, nHeight, AV_PIX_FMT_BGR0,
                                           m_video.pCodec->width, m_video.pCodec->height,
                                           AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_video.pScaler || av_frame_make_writable(m_video.pFrame) < 0)
        return false;

    uint8_t* srcData[4] = {};
    int srcLines[4] = {};
    if (av_image_fill_arrays(srcData, srcLines, pPixels, AV_PIX_FMT_BGR0, nWidth, nHeight, 1) < 0)
        return false;
    sws_scale(m_video.pScaler, srcData, srcLines, 0, nHeight, m_video.pFrame->data, m_video.pFrame->linesize);

    m_video.pFrame->pts = m_video.llNextPts++;
    return Encode(m_video, m_video.pFrame) && !m_bFailed;
}

void StreamMuxer::SkipVideo(int64_t nPictures)
{
    if (m_video.pCodec && nPictures > 0)
        m_video.llNextPts += nPictures;
}

bool StreamMuxer::EncodeAudio(const uint8_t* pData, int nBytes)
{
    if (!m_audio.pCodec || !m_bHeaderWritten || m_bFinished || m_bFailed || !pData
        || nBytes != m_nAudioFrameBytes)
        return false;
    if (av_frame_make_writable(m_audio.pFrame) < 0)
        return false;

    // Same rate in and out: one capture buffer converts to exactly one encoder frame.
    const int nFrameSize = m_audio.pFrame->nb_samples;
    const uint8_t* input[1] = {pData};
    if (swr_convert(m_audio.pResampler, m_audio.pFrame->data, nFrameSize, input, nFrameSize) != nFrameSize)
        return false;

    // The encoder's priming delay is added so that its first packet is at 0:
    // a negative start would make the muxer shift the whole file, and in the
    // coarser video time base that shift is a whole picture.
    m_audio.pFrame->pts = m_audio.llNextPts + m_audio.pCodec->initial_padding;
    m_audio.llNextPts += nFrameSize;
    return Encode(m_audio, m_audio.pFrame) && !m_bFailed;
}

bool StreamMuxer::Encode(OutputStream& output, AVFrame* pFrame)
{
    if (avcodec_send_frame(output.pCodec, pFrame) < 0)
        return false;
    while (avcodec_receive_packet(output.pCodec, output.pPacket) == 0)
        WritePacket(output);
    return true;
}

void StreamMuxer::WritePacket(OutputStream& output)
{
    AVPacket* pPacket = output.pPacket;
    pPacket->stream_index = output.pStream->index;
    if (pPacket->duration <= 0 && output.pCodec->codec_type == AVMEDIA_TYPE_VIDEO)
        pPacket->duration = 1; // one picture
    av_packet_rescale_ts(pPacket, output.pCodec->time_base, output.pStream->time_base);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bFailed) {
        av_packet_unref(pPacket);
        return;
    }
    CheckWrite(av_interleaved_write_frame(m_pFormatContext, pPacket)); // takes the packet's data
    av_packet_unref(pPacket);
    m_file.SetTailReserve(kTrailerBytes + kIndexBytesPerPacket * ++m_llPackets);
}

void StreamMuxer::Flush()
{
    if (!m_bHeaderWritten)
        return;
    if (m_audio.pCodec)
        Encode(m_audio, nullptr);
    if (m_video.pCodec)
        Encode(m_video, nullptr);
}

bool StreamMuxer::Finish()
{
    if (!IsOpen() || m_bFinished)
        return !m_bFailed;
    if (m_bHeaderWritten) {
        // After a failed write as far as FFmpeg still can: the trailer makes
        // what was written playable when the file itself is fine.
        if (!m_bFailed)
            Flush();
        std::lock_guard<std::mutex> lock(m_mutex);
        CheckWrite(av_write_trailer(m_pFormatContext));
    }
    m_bFinished = true;
    CloseFile();
    if (m_file.GetProblem() != RecordingFile::Problem::None)
        m_bFailed = true;
    return !m_bFailed;
}
