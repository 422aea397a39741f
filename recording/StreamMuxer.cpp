// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/StreamMuxer.h"

#include "recording/AacEncoder.h"
#include "recording/EncoderChoice.h"
#include "recording/H264Encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// What finishing the file may still need per packet written (the index),
// and in any case.
constexpr int64_t kIndexBytesPerPacket = 32;
// The same figure serves twice: as the reserve given when the file is opened, and as the fixed
// part of the reserve that WritePacket() raises with each packet.
constexpr int64_t kTrailerBytes = 64 * 1024;

} // namespace

// Failure shows only through IsOpen(): with no muxer or no context m_pFormatContext stays null,
// and when the file cannot be created its pb does. The other methods test for that before they
// touch the container.
StreamMuxer::StreamMuxer(const std::string& strPath, const std::string& strFormat, const std::string& strVersion)
    : m_strPath(strPath)
    , m_strFormat(strFormat)
{
    const AVOutputFormat* format = av_guess_format(m_strFormat.c_str(), nullptr, nullptr);
    if (!format) {
        // The member is changed too, so Format() reports the container really used.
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
    // checked and the file can be synced.
    if (m_file.Open(m_strPath, kTrailerBytes)) {
        m_pFormatContext->pb = m_file.Io();
        // Tells FFmpeg that pb belongs to the caller, so it will not close it; CloseFile() does
        // that.
        m_pFormatContext->flags |= AVFMT_FLAG_CUSTOM_IO;
    }

    av_dict_free(&m_pFormatContext->metadata);
    if (!strVersion.empty())
        av_dict_set(&m_pFormatContext->metadata, "service_name", ("libencoder-" + strVersion).c_str(), 0);
    av_dict_set(&m_pFormatContext->metadata, "title", "", 0);
    av_dict_set(&m_pFormatContext->metadata, "service_provider", "Opal", 0);
    av_dict_set_int(&m_pFormatContext->metadata, "video_track_timescale", 20, 0);

    // One packet per stream, reused for every packet the encoder gives back; WritePacket() leaves
    // it blank for the next.
    m_video.pPacket = av_packet_alloc();
    m_audio.pPacket = av_packet_alloc();
}

// Writes no trailer: that is up to Finish(). After a Finish() the file is closed here a second
// time.
StreamMuxer::~StreamMuxer()
{
    if (m_pFormatContext) {
        CloseFile();
        avformat_free_context(m_pFormatContext);
    }
}

// Clearing pb makes IsOpen() false, so nothing writes through the closed file any more.
void StreamMuxer::CloseFile()
{
    m_file.Close();
    if (m_pFormatContext)
        m_pFormatContext->pb = nullptr;
}

// The flag is only ever set, so one failure lasts for the muxer's lifetime. Pass 0 to examine just
// the state of the file and of pb.
void StreamMuxer::CheckWrite(int nResult)
{
    // The file's own error says more than FFmpeg's code; a write FFmpeg
    // refused without touching the file counts as well.
    if (nResult < 0 || m_file.File().GetProblem() != RecordingFile::Problem::None
        || (m_pFormatContext->pb && m_pFormatContext->pb->error < 0))
        m_bFailed = true;
}

bool StreamMuxer::SyncToDisk()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!IsOpen() || m_bFinished)
        return !m_bFailed;
    // FFmpeg's buffer has to reach the file first, or the sync would miss it. avio_flush() returns
    // nothing; its error is picked up from pb by CheckWrite(0) below.
    avio_flush(m_pFormatContext->pb);
    if (!m_file.File().Sync())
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
    return EncoderChoice::IsHardwareEncoder(pCodec);
}

int StreamMuxer::ProfileFromName(const std::string& strProfile)
{
    return EncoderChoice::ProfileFromName(strProfile);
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
    // A container's streams are fixed once its header is written, and pCodec doubles as the mark
    // that this stream already exists.
    if (!IsOpen() || m_audio.pCodec || m_bHeaderWritten || settings.nSampleRate <= 0 || settings.nChannels <= 0)
        return false;
    if (!AacEncoder::Open(m_pFormatContext, settings, strEncoder, m_audio, &m_nAudioFrameBytes))
        return false;
    m_audio.pStream->id = kAudioStreamId;
    return true;
}

bool StreamMuxer::AddVideoStream(const VideoStreamSettings& settings, const std::string& strEncoder)
{
    if (!IsOpen() || m_video.pCodec || m_bHeaderWritten || settings.nFrameRate <= 0)
        return false;
    if (!H264Encoder::Open(m_pFormatContext, settings, strEncoder, m_video))
        return false;
    m_video.pStream->id = kVideoStreamId;
    return true;
}

bool StreamMuxer::WriteHeader()
{
    if (!IsOpen() || m_bHeaderWritten || m_pFormatContext->nb_streams == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    const int nResult = avformat_write_header(m_pFormatContext, nullptr);
    // The header must leave FFmpeg's buffer before the check and before the size is taken, so that
    // both see it.
    avio_flush(m_pFormatContext->pb);
    CheckWrite(nResult);
    m_bHeaderWritten = nResult >= 0 && !m_bFailed;
    m_llHeaderBytes = m_file.File().Size();
    return m_bHeaderWritten;
}

bool StreamMuxer::EncodeVideo(const uint8_t* pPixels, int nWidth, int nHeight)
{
    if (!m_video.pCodec || !m_bHeaderWritten || m_bFinished || m_bFailed || !pPixels || nWidth <= 0 || nHeight <= 0)
        return false;

    if (!H264Encoder::Fill(m_video, pPixels, nWidth, nHeight))
        return false;

    // The number is used up even if the encoder refuses the picture. If Fill() failed above it is
    // not, and the caller's next SkipVideo() closes the gap.
    m_video.pFrame->pts = m_video.llNextPts++;
    return Encode(m_video, m_video.pFrame) && !m_bFailed;
}

// Only moves the counter: with 7 pictures counted and the next due in slot 10, skipping 3 gives it
// timestamp 10. Zero or negative counts are ignored, so time never runs backwards.
void StreamMuxer::SkipVideo(int64_t nPictures)
{
    if (m_video.pCodec && nPictures > 0)
        m_video.llNextPts += nPictures;
}

bool StreamMuxer::EncodeAudio(const uint8_t* pData, int nBytes)
{
    if (!m_audio.pCodec || !m_bHeaderWritten || m_bFinished || m_bFailed || !pData || nBytes != m_nAudioFrameBytes)
        return false;
    if (!AacEncoder::Fill(m_audio, pData))
        return false;

    // The encoder's priming delay is added so that its first packet is at 0:
    // a negative start would make the muxer shift the whole file, and in the
    // coarser video time base that shift is a whole picture.
    m_audio.pFrame->pts = m_audio.llNextPts + m_audio.pCodec->initial_padding;
    // The counter leaves the priming out: with a padding of 1024 and frames of 1024 samples, the
    // timestamps are 1024, 2048, while AudioSamples() reads 1024, 2048 after those frames.
    m_audio.llNextPts += m_audio.pFrame->nb_samples;
    return Encode(m_audio, m_audio.pFrame) && !m_bFailed;
}

bool StreamMuxer::Encode(EncodedStream& output, AVFrame* pFrame)
{
    if (avcodec_send_frame(output.pCodec, pFrame) < 0)
        return false;
    // A frame may yield no packet or several. Taking them until the encoder has none left also
    // makes room for the next frame.
    while (avcodec_receive_packet(output.pCodec, output.pPacket) == 0)
        WritePacket(output);
    // Says only that the encoder took the frame; write failures are in m_bFailed, which the encode
    // methods test as well.
    return true;
}

void StreamMuxer::WritePacket(EncodedStream& output)
{
    AVPacket* pPacket = output.pPacket;
    pPacket->stream_index = output.pStream->index;
    // Must come before the rescaling, while the unit is still the encoder's: at 1/20 s, one
    // picture becomes 4500 in a 1/90000 stream.
    if (pPacket->duration <= 0 && output.pCodec->codec_type == AVMEDIA_TYPE_VIDEO)
        pPacket->duration = 1; // one picture
    av_packet_rescale_ts(pPacket, output.pCodec->time_base, output.pStream->time_base);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Encode() keeps draining after a failure, so the remaining packets end here and are released
    // unwritten.
    if (m_bFailed) {
        av_packet_unref(pPacket);
        return;
    }
    CheckWrite(av_interleaved_write_frame(m_pFormatContext, pPacket)); // takes the packet's data
    av_packet_unref(pPacket);
    // Grows with the index: after 1000 packets the reserve is 65536 + 32000 = 97536 bytes.
    m_file.File().SetTailReserve(kTrailerBytes + kIndexBytesPerPacket * ++m_llPackets);
}

void StreamMuxer::Flush()
{
    if (!m_bHeaderWritten)
        return;
    // A null frame puts an encoder into draining mode, after which it accepts no more frames.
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
        // Locked only after Flush(), because WritePacket() takes the same non-recursive mutex and
        // would deadlock.
        std::lock_guard<std::mutex> lock(m_mutex);
        CheckWrite(av_write_trailer(m_pFormatContext));
    }
    m_bFinished = true;
    CloseFile();
    // Closing can bring up an error of its own, so the file is asked once more.
    if (m_file.File().GetProblem() != RecordingFile::Problem::None)
        m_bFailed = true;
    return !m_bFailed;
}
