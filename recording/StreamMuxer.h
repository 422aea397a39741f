// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/AudioStreamSettings.h"
#include "recording/EncodedStream.h"
#include "recording/MuxerFile.h"
#include "recording/RecordingFile.h"
#include "recording/VideoStreamSettings.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

struct AVCodec;
struct AVFormatContext;
struct AVFrame;

// One output file: the container context over a MuxerFile, and one
// EncodedStream per stream (AacEncoder, H264Encoder).
// Both streams are encoded on the one thread that writes the recording (the
// recording thread: the writer hands over the captured sound after each
// picture); the writes into the container are serialised all the same.
//
// The video timestamp counts pictures and the audio timestamp counts samples,
// so every picture lasts exactly 1 / frame rate in the file whatever the real
// interval between calls.
class StreamMuxer
{
public:
    static constexpr int kAudioStreamId = 50;
    static constexpr int kVideoStreamId = 40;

    // Creates the file. "avi" falls back to "mpegts" when the FFmpeg build has
    // no muxer of that name. IsOpen() tells whether the file could be created
    // (File() tells why not).
    StreamMuxer(const std::string& strPath, const std::string& strFormat, const std::string& strVersion);
    ~StreamMuxer();
    StreamMuxer(const StreamMuxer&) = delete;
    StreamMuxer& operator=(const StreamMuxer&) = delete;

    bool IsOpen() const;
    const std::string& Format() const { return m_strFormat; }

    // Adds stream 0 with FFmpeg's audio encoder named strEncoder ("aac");
    // false when there is no such audio encoder. The capture's interleaved
    // 16-bit samples are converted to the encoder's own sample format.
    bool AddAudioStream(const AudioStreamSettings& settings, const std::string& strEncoder);
    // Adds stream 1, H.264. Hardware encoders are never chosen: a name that
    // denotes one, or an unknown name, falls back to a software H.264 encoder.
    bool AddVideoStream(const VideoStreamSettings& settings, const std::string& strEncoder);
    bool WriteHeader();

    // One picture of 32-bit pixels (blue, green, red, ignored), rows packed,
    // stretched to the stream's size. Returns false when it was dropped.
    bool EncodeVideo(const uint8_t* pPixels, int nWidth, int nHeight);
    // Lets nPictures picture times pass without a picture (the previous one
    // stays on screen), so the pictures stay in step with the sound.
    void SkipVideo(int64_t nPictures);
    // Exactly one encoder frame of interleaved signed 16-bit samples
    // (AudioFrameBytes()); any other size is dropped (returns false).
    bool EncodeAudio(const uint8_t* pData, int nBytes);
    // Drains both encoders.
    void Flush();
    // Flushes, writes the trailer and closes the file. Later encode calls are
    // ignored. False when the file could not be finished.
    bool Finish();

    // Every write into the file is checked: after the first one that failed
    // HasFailed() is true, File() says why, and encode calls do nothing.
    bool HasFailed() const { return m_bFailed; }
    // Hands what is written to the disk and checks that the file is still
    // there; false when it failed (or had failed before).
    bool SyncToDisk();
    const RecordingFile& File() const { return m_file.File(); }
    // Bytes in the file after the header: the header alone holds no picture.
    int64_t HeaderBytes() const { return m_llHeaderBytes; }

    int AudioFrameBytes() const { return m_nAudioFrameBytes; }
    // Frames the audio encoder puts before the first sound (priming).
    int AudioEncoderDelay() const;
    int64_t VideoFrames() const { return m_video.llNextPts; }
    int64_t AudioSamples() const { return m_audio.llNextPts; }
    // Name of the chosen encoder, empty before the stream exists.
    std::string VideoEncoderName() const;
    std::string AudioEncoderName() const;
    // The H.264 profile number for a profile name ("main" → 77, unknown → 100).
    static int ProfileFromName(const std::string& strProfile);
    // True for encoders that run on dedicated hardware (QSV, NVENC, VAAPI, ...).
    static bool IsHardwareEncoder(const AVCodec* pCodec);

private:
    // Sends pFrame (nullptr: the end) to the stream's encoder and writes the
    // packets it gives back. False when the encoder refused the frame.
    bool Encode(EncodedStream& output, AVFrame* pFrame);
    void WritePacket(EncodedStream& output);
    // Notes a failed write (caller holds m_mutex).
    void CheckWrite(int nResult);
    void CloseFile();

    std::string m_strPath;
    std::string m_strFormat;
    MuxerFile m_file;
    std::atomic<bool> m_bFailed {false};
    int64_t m_llHeaderBytes = 0;
    int64_t m_llPackets = 0;
    AVFormatContext* m_pFormatContext = nullptr;
    bool m_bHeaderWritten = false;
    std::atomic<bool> m_bFinished {false};

    EncodedStream m_video;
    EncodedStream m_audio;
    int m_nAudioFrameBytes = 0; // one encoder frame of interleaved 16-bit input

    std::mutex m_mutex; // serialises every write into m_pFormatContext
};
