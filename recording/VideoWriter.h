// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/AudioLevel.h"
#include "recording/RecordingFile.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class AudioRecorder;
class RecordingTimeline;
class StreamMuxer;

// The recording front: pictures from the recording thread and microphone sound
// from the audio thread go into one AVI file (H.264 + AAC), both placed by the
// time they were captured (RecordingTimeline). A writer is used for one file:
// Open, any number of WriteVideoFrame, Close, destruction.
//
// Every write is checked. After the first failure (or when the disk is about
// to fill up) HasFailed() turns true and later pictures are ignored; the
// owner then stops and closes the writer, which finishes the file as far as
// it can. Problem() says why.
class VideoWriter
{
public:
    // Why Open failed.
    enum class OpenError {
        None,
        FileNotCreated, // the file cannot be created or its header not written
        NoAudioEncoder, // no AAC encoder, or it refused the settings
        NoVideoEncoder, // no software H.264 encoder, or it refused the settings (e.g. size 0 x 0)
        NoMicrophone,   // no default input device, or its stream could not be started
    };

    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // The capture device Open records from, by its name in
    // AudioRecorder::InputDevices(); empty (the default) for the system's
    // default input. A name no longer present falls back to the default.
    void SetMicrophone(const std::string& strName) { m_strMicrophone = strName; }
    // What Open does when no microphone can be started.
    enum class WithoutMicrophone {
        Refuse,       // fails with OpenError::NoMicrophone (the default)
        RecordSilent, // records the pictures alone: the file has no sound stream
    };
    void SetWithoutMicrophone(WithoutMicrophone eChoice) { m_eWithoutMicrophone = eChoice; }

    // strPath is UTF-8. nBitRate in kbit/s. On failure the writer stays closed,
    // LastError() (and for a file, Problem()) says why and nothing is left on disk.
    bool Open(const std::string& strPath, int nWidth, int nHeight, int nFrameRate, int nBitRate, int nSampleRate);
    OpenError LastError() const { return m_eLastError; }

    // One picture of 32-bit pixels (blue, green, red, ignored), rows packed,
    // stretched to the output size, captured at llCaptureUs (CaptureClock
    // microseconds; -1: the picture after the previous one). Placed in the
    // file by that time; the sound captured up to it follows. Recording
    // thread only.
    void WriteVideoFrame(const uint8_t* pPixels, int nWidth, int nHeight, int64_t llCaptureUs = -1);
    // Interleaved signed 16-bit stereo samples whose first frame was captured
    // at llCaptureUs (-1: right after the previous sound). Audio thread.
    void WriteAudioFrame(const uint8_t* pData, int nBytes, int64_t llCaptureUs = -1);
    // Stops the microphone, then finishes the file: the sound up to the end
    // of the last picture, the index. A file without any picture is removed.
    // Call after the recording thread has ended. False when the file could not
    // be written completely. Does nothing when the writer is not open.
    bool Close();

    bool IsOpen() const { return m_pMuxer != nullptr; }
    // A write failed, the file vanished or the disk is (nearly) full: stop.
    bool HasFailed() const;
    RecordingFile::Problem Problem() const;
    int ErrorNumber() const;
    // Pictures placed (slots, counting the held ones) and samples per channel
    // encoded so far (0 when not open).
    int64_t VideoFramesWritten() const;
    int64_t AudioSamplesWritten() const;
    // Loudness of the microphone while recording (read from any thread).
    AudioLevel& MicrophoneLevel() { return m_level; }

private:
    // The recording's name for its journal.
    QString JournalName() const;
    // Encodes the sound that is due (bFinal: all of it up to the last picture).
    void WriteDueSound(bool bFinal);

    std::string m_strPath;
    std::unique_ptr<AudioRecorder> m_pAudioRecorder;
    std::unique_ptr<StreamMuxer> m_pMuxer;
    OpenError m_eLastError = OpenError::None;
    bool m_bClosed = false;
    RecordingFile::Problem m_eOpenProblem = RecordingFile::Problem::None;
    int m_nOpenErrno = 0;

    std::mutex m_timelineMutex; // the audio thread adds sound, the recording thread takes it
    std::unique_ptr<RecordingTimeline> m_pTimeline;
    std::vector<int16_t> m_vecSound;
    std::chrono::steady_clock::time_point m_lastSync;
    std::string m_strMicrophone;
    WithoutMicrophone m_eWithoutMicrophone = WithoutMicrophone::Refuse;
    AudioLevel m_level;
};
