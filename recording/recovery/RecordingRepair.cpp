// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/recovery/RecordingRepair.h"

#include "recording/MuxerFile.h"
#include "recording/RecordingLog.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Rebuilds a cut-off AVI by remuxing it, without decoding or encoding. Repair opens the damaged
// file, Copy moves its packets into a work file beside it, and that file is opened again as a
// check before it is renamed over the original. The outcome in Result steers the way: only
// Repaired leads on to the next step, and a copy that ends otherwise is deleted. The deleters here
// release the FFmpeg objects on each early return.
struct InputCloser
{
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct OutputFreer
{
    void operator()(AVFormatContext* p) const { avformat_free_context(p); }
};
struct PacketFreer
{
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

Input OpenInput(const std::string& strPath)
{
    AVFormatContext* pContext = nullptr;
    // On failure avformat_open_input frees the context itself, so there is nothing to release
    // here.
    if (avformat_open_input(&pContext, strPath.c_str(), nullptr, nullptr) < 0)
        return nullptr;
    return Input(pContext);
}

// The folder's entry of a renamed file reaches the disk too.
void SyncFolder(const std::string& strPath)
{
    const std::string::size_type nSlash = strPath.rfind('/');
    // The slash is kept so that a file in the root works: "/a.avi" gives "/", "rec/a.avi" gives
    // "rec/", and a bare "a.avi" gives ".".
    const std::string strFolder = nSlash == std::string::npos ? "." : strPath.substr(0, nSlash + 1);
    const int fd = ::open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Copies every readable packet of pInput into a new AVI at strWork. The
// duration of what was copied goes to dSeconds.
RecordingRepair::Result Copy(AVFormatContext* pInput, const std::string& strWork, const std::atomic<bool>& bCancel)
{
    using Outcome = RecordingRepair::Outcome;
    RecordingRepair::Result result;
    MuxerFile file;
    if (!file.Open(strWork, 0)) {
        result.eOutcome = Outcome::WriteFailed;
        result.nErrno = file.File().ErrorNumber();
        return result;
    }
    AVFormatContext* pRaw = nullptr;
    if (avformat_alloc_output_context2(&pRaw, nullptr, "avi", nullptr) < 0 || !pRaw) {
        result.eOutcome = Outcome::WriteFailed;
        return result;
    }
    // Declared after file, so it is destroyed first, while the I/O context it points to still
    // exists. The deleter frees only the format context and leaves pb to file.
    std::unique_ptr<AVFormatContext, OutputFreer> pOutput(pRaw);
    pOutput->pb = file.Io();
    pOutput->flags |= AVFMT_FLAG_CUSTOM_IO;
    av_dict_copy(&pOutput->metadata, pInput->metadata, 0);

    // Input stream -> output stream (-1: left out).
    std::vector<int> vecMap(pInput->nb_streams, -1);
    int nVideoIn = -1;
    for (unsigned i = 0; i < pInput->nb_streams; ++i) {
        const AVStream* pIn = pInput->streams[i];
        const AVMediaType eType = pIn->codecpar->codec_type;
        if (eType != AVMEDIA_TYPE_VIDEO && eType != AVMEDIA_TYPE_AUDIO)
            continue;
        AVStream* pOut = avformat_new_stream(pOutput.get(), nullptr);
        if (!pOut || avcodec_parameters_copy(pOut->codecpar, pIn->codecpar) < 0) {
            result.eOutcome = Outcome::WriteFailed;
            return result;
        }
        // Zero lets the AVI muxer choose the tag that fits the codec.
        pOut->codecpar->codec_tag = 0;
        // AAC comes in frames of varying size: the AVI reader gives their
        // length only as the time base, and its block size would make the
        // copy count the sound in bytes.
        if (pOut->codecpar->codec_id == AV_CODEC_ID_AAC) {
            // The frame size is worked out from the time base, which is one frame long: at 48000
            // Hz with a time base of 8/375 s it is 48000 * 8 / 375 = 1024 samples.
            pOut->codecpar->block_align = 0;
            if (pOut->codecpar->frame_size <= 0 && pIn->time_base.den > 0)
                pOut->codecpar->frame_size =
                    int(av_rescale(pIn->codecpar->sample_rate, pIn->time_base.num, pIn->time_base.den));
        }
        pOut->time_base = pIn->time_base;
        pOut->avg_frame_rate = pIn->avg_frame_rate;
        pOut->r_frame_rate = pIn->r_frame_rate;
        vecMap[i] = pOut->index;
        // Only the first video stream counts as the picture; further ones are copied but do not
        // add to llPictures.
        if (eType == AVMEDIA_TYPE_VIDEO && nVideoIn < 0)
            nVideoIn = int(i);
    }
    if (nVideoIn < 0) {
        result.eOutcome = Outcome::NoPictures;
        return result;
    }
    if (avformat_write_header(pOutput.get(), nullptr) < 0) {
        result.eOutcome = Outcome::WriteFailed;
        result.nErrno = file.File().ErrorNumber();
        return result;
    }

    std::unique_ptr<AVPacket, PacketFreer> pPacket(av_packet_alloc());
    long long llPictures = 0;
    double dEnd = 0;
    // A file cut off ends in a packet that was half written: reading stops
    // at the first error, and what came before is kept.
    while (!bCancel && pPacket && av_read_frame(pInput, pPacket.get()) >= 0) {
        const int nIn = pPacket->stream_index;
        if (nIn < 0 || nIn >= int(vecMap.size()) || vecMap[size_t(nIn)] < 0) {
            av_packet_unref(pPacket.get());
            continue;
        }
        const AVStream* pIn = pInput->streams[nIn];
        AVStream* pOut = pOutput->streams[vecMap[size_t(nIn)]];
        if (pPacket->pts == AV_NOPTS_VALUE)
            pPacket->pts = pPacket->dts;
        if (pPacket->pts != AV_NOPTS_VALUE) {
            const int64_t llLength = pPacket->duration > 0 ? pPacket->duration : 0;
            // The end of the latest packet in seconds: pts 249 with length 1 at a time base of
            // 1/25 gives 250 / 25 = 10. The maximum is kept because sound and pictures are
            // interleaved and need not end together.
            dEnd = std::max(dEnd, double(pPacket->pts + llLength) * av_q2d(pIn->time_base));
        }
        if (nIn == nVideoIn)
            ++llPictures;
        // Writing the header may have changed the output's time base from the one set above, so
        // the times are converted for each packet.
        av_packet_rescale_ts(pPacket.get(), pIn->time_base, pOut->time_base);
        pPacket->stream_index = pOut->index;
        pPacket->pos = -1;
        // This call takes over the packet's data and leaves the packet blank, also on failure, so
        // no unref is needed here, unlike for the skipped packets above.
        if (av_interleaved_write_frame(pOutput.get(), pPacket.get()) < 0
            || file.File().GetProblem() != RecordingFile::Problem::None) {
            result.eOutcome = Outcome::WriteFailed;
            result.nErrno = file.File().ErrorNumber();
            return result;
        }
    }
    // Cancelling ends the loop just as the end of the input does; without this check half a copy
    // would pass for a whole one.
    if (bCancel) {
        result.eOutcome = Outcome::Cancelled;
        return result;
    }
    if (llPictures == 0) {
        result.eOutcome = Outcome::NoPictures;
        return result;
    }
    // The order matters: the trailer completes the file, the flush hands buffered bytes to it, and
    // only then can Sync cover them. The problem is asked for after Close so that an error up to
    // that point still counts.
    const bool bTrailer = av_write_trailer(pOutput.get()) >= 0;
    avio_flush(pOutput->pb);
    const bool bSynced = file.File().Sync();
    file.Close();
    if (!bTrailer || !bSynced || file.File().GetProblem() != RecordingFile::Problem::None) {
        result.eOutcome = Outcome::WriteFailed;
        result.nErrno = file.File().ErrorNumber();
        return result;
    }
    result.eOutcome = Outcome::Repaired;
    result.dSeconds = dEnd;
    return result;
}

} // namespace

RecordingRepair::Result RecordingRepair::Repair(const std::string& strPath, const std::atomic<bool>& bCancel)
{
    Result result;
    Input pInput = OpenInput(strPath);
    if (!pInput || !pInput->iformat || std::strcmp(pInput->iformat->name, "avi") != 0) {
        result.eOutcome = Outcome::NotAvi;
        return result;
    }
    // A failure is not final here, as a damaged file may still give packets; Copy decides by what
    // it can read. Packets read while probing are buffered and returned again by av_read_frame.
    avformat_find_stream_info(pInput.get(), nullptr);
    const std::string strWork = WorkPath(strPath);
    result = Copy(pInput.get(), strWork, bCancel);
    pInput.reset();
    if (result.eOutcome == Outcome::Repaired) {
        // The copy must read back as a whole file before it takes the original's place.
        Input pCheck = OpenInput(strWork);
        // An unknown duration is AV_NOPTS_VALUE, which is negative, so it is refused here as well.
        if (!pCheck || avformat_find_stream_info(pCheck.get(), nullptr) < 0 || pCheck->duration <= 0) {
            result.eOutcome = Outcome::WriteFailed;
            result.nErrno = EIO;
        }
    }
    // Both names are in the same folder, so the rename swaps the file in one step and the path
    // names either the old or the new recording.
    if (result.eOutcome == Outcome::Repaired && std::rename(strWork.c_str(), strPath.c_str()) != 0) {
        result.eOutcome = Outcome::WriteFailed;
        result.nErrno = errno;
    }
    if (result.eOutcome == Outcome::Repaired)
        SyncFolder(strPath);
    else
        std::remove(strWork.c_str());
    qCInfo(lcRecording) << "repair of" << strPath.c_str() << "outcome" << int(result.eOutcome) << result.dSeconds;
    return result;
}
