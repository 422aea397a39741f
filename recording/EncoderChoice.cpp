// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/EncoderChoice.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/pixdesc.h>
}

#include <cstring>

namespace {

// Finds FFmpeg encoders and judges what they can do. H264 tries the named encoder first and then
// walks FFmpeg's own list, putting each candidate through the same test: H.264, in software, with
// 4:2:0 input. Audio has no such fallback and returns null for an unknown name. The profile
// helpers turn names into numbers and look them up; no encoder is opened here.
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
    // The null test must stay first: H264 passes in the result of its lookup by name unchecked.
    return pCodec && av_codec_is_encoder(pCodec) && pCodec->id == AV_CODEC_ID_H264
           && !EncoderChoice::IsHardwareEncoder(pCodec) && SupportsPixelFormat(pCodec, AV_PIX_FMT_YUV420P);
}

} // namespace

const AVCodec* EncoderChoice::H264(const std::string& strName)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(strName.c_str());
    if (IsUsableH264Encoder(codec))
        return codec;
    // av_codec_iterate keeps its place in this opaque pointer, which must start as null; the first
    // usable encoder in FFmpeg's order wins.
    void* it = nullptr;
    while (const AVCodec* candidate = av_codec_iterate(&it)) {
        if (IsUsableH264Encoder(candidate))
            return candidate;
    }
    return nullptr;
}

const AVCodec* EncoderChoice::Audio(const std::string& strName)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(strName.c_str());
    return codec && codec->type == AVMEDIA_TYPE_AUDIO ? codec : nullptr;
}

bool EncoderChoice::IsHardwareEncoder(const AVCodec* pCodec)
{
    if (!pCodec)
        return false;
    if (pCodec->capabilities & (AV_CODEC_CAP_HARDWARE | AV_CODEC_CAP_HYBRID))
        return true;
    // Taking hardware surfaces as input is enough to count as hardware, even when the capability
    // flags above are not set.
    if (pCodec->pix_fmts) {
        for (const AVPixelFormat* p = pCodec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p) {
            const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(*p);
            if (desc && (desc->flags & AV_PIX_FMT_FLAG_HWACCEL))
                return true;
        }
    }
    static const char* const kHardwareSuffixes[] = {
        "_qsv", "_nvenc",        "_vaapi",      "_omx",    "_v4l2m2m", "_amf",
        "_mf",  "_videotoolbox", "_mediacodec", "_vulkan", "_rkmpp",   "_cuda",
    };
    // Last, the name decides: h264_nvenc ends in "_nvenc" and is refused, while libx264 matches no
    // suffix.
    for (const char* suffix : kHardwareSuffixes) {
        if (HasSuffix(pCodec->name, suffix))
            return true;
    }
    return false;
}

int EncoderChoice::ProfileFromName(const std::string& strProfile)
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

bool EncoderChoice::OffersProfile(const AVCodec* pCodec, int nProfile)
{
    // An encoder without a list counts as not offering the profile, the opposite of how
    // SupportsPixelFormat treats a missing list.
    if (!pCodec->profiles)
        return false;
    for (const AVProfile* p = pCodec->profiles; p->profile != FF_PROFILE_UNKNOWN; ++p) {
        if (p->profile == nProfile)
            return true;
    }
    return false;
}
