#pragma once

#include "recording/AudioLevel.h"

#include <cstdint>
#include <memory>
#include <string>

class AudioRecorder;
class StreamMuxer;

// The recording front: pictures from the recording thread and microphone sound
// from the audio thread go into one AVI file (H.264 + AAC). A writer is used
// for one file: Open, any number of WriteVideoFrame, Close, destruction.
class VideoWriter
{
public:
    // Why Open failed.
    enum class OpenError {
        None,
        FileNotCreated,   // the file cannot be created or its header not written
        NoAudioEncoder,   // no AAC encoder, or it refused the settings
        NoVideoEncoder,   // no software H.264 encoder, or it refused the settings (e.g. size 0 x 0)
        NoMicrophone,     // no default input device, or its stream could not be started
    };

    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // The capture device Open records from, by its name in
    // AudioRecorder::InputDevices(); empty (the default) for the system's
    // default input. A name no longer present falls back to the default.
    void SetMicrophone(const std::string& strName) { m_strMicrophone = strName; }

    // strPath is UTF-8. nBitRate in kbit/s. On failure the writer stays closed,
    // LastError() says why and nothing is left on disk.
    bool Open(const std::string& strPath, int nWidth, int nHeight, int nFrameRate, int nBitRate,
              int nSampleRate);
    OpenError LastError() const { return m_eLastError; }

    // One picture of 32-bit pixels (blue, green, red, ignored), rows packed;
    // stretched to the output size. Recording thread only.
    void WriteVideoFrame(const uint8_t* pPixels, int nWidth, int nHeight);
    // nPictures picture times pass without a picture (the recording thread
    // fell behind): the timeline moves on so that picture and sound stay in
    // step. Recording thread only.
    void SkipVideoFrames(int64_t nPictures);
    // Interleaved signed 16-bit stereo samples, one encoder frame (4096 bytes);
    // other sizes are dropped. Audio thread only.
    void WriteAudioFrame(const uint8_t* pData, int nBytes);
    // Stops the microphone, then finishes the file. Call after the recording
    // thread has ended. Does nothing when the writer is not open.
    void Close();

    bool IsOpen() const { return m_pMuxer != nullptr; }
    // Pictures and samples per channel encoded so far (0 when not open).
    int64_t VideoFramesWritten() const;
    int64_t AudioSamplesWritten() const;
    // Loudness of the microphone while recording (read from any thread).
    AudioLevel& MicrophoneLevel() { return m_level; }

private:
    std::unique_ptr<AudioRecorder> m_pAudioRecorder;
    std::unique_ptr<StreamMuxer> m_pMuxer;
    OpenError m_eLastError = OpenError::None;
    std::string m_strMicrophone;
    AudioLevel m_level;
};
