// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct PaStreamCallbackTimeInfo;

// Captures a microphone (the system's default input unless another is chosen) with PortAudio as interleaved signed 16-bit
// samples, 1024 frames a buffer, and hands every buffer to a consumer on
// PortAudio's audio thread. No buffering or conversion of its own.
class AudioRecorder
{
public:
    // Receives the buffer address (valid during the call only), its size in
    // bytes and the time its first frame was captured (CaptureClock
    // microseconds: PortAudio's input ADC time, moved onto that clock).
    using Consumer = std::function<void(const uint8_t* pData, int nBytes, int64_t llCaptureUs)>;

    static constexpr int kFramesPerBuffer = 1024;

    AudioRecorder();
    ~AudioRecorder();
    AudioRecorder(const AudioRecorder&) = delete;
    AudioRecorder& operator=(const AudioRecorder&) = delete;

    // The names of the capture devices PortAudio finds, in its order (empty
    // when there is no audio library). Enumerating may take a moment: call it
    // off the GUI thread.
    static std::vector<std::string> InputDevices();

    // The device Start opens, by name; empty for the system default. A name
    // that is not (or no longer) there falls back to the default.
    void SetDevice(const std::string& strName) { m_strDevice = strName; }

    // Opens and starts an input-only stream on the chosen input device. A
    // device with a single channel is opened in mono and its samples handed
    // on in every requested channel. False when there is no audio library,
    // no input device, or the stream cannot be opened or started.
    bool Start(int nChannels, int nSampleRate, Consumer fnConsumer);
    // Stops the stream; returns only when no callback runs any more.
    void Stop();

private:
    // PortAudio's stream callback; the user data is the recorder.
    static int StreamCallback(const void* pInput, void* pOutput, unsigned long ulFrames,
                              const PaStreamCallbackTimeInfo* pTimeInfo, unsigned long ulStatus,
                              void* pUserData);
    void CloseStream();
    // When the first of ulFrames frames was captured, from the callback's
    // time info (the ADC time's distance from the callback's current time
    // taken back from CaptureClock's present).
    static int64_t CaptureTime(const PaStreamCallbackTimeInfo* pTimeInfo, unsigned long ulFrames,
                               int nSampleRate);

    std::string m_strDevice;
    int32_t m_nChannels = 0;
    int32_t m_nDeviceChannels = 0; // channels of the open stream (1 when upmixed)
    std::vector<int16_t> m_upmix;
    int32_t m_nSampleRate = 0;
    void* m_pStream = nullptr; // PaStream*
    Consumer m_fnConsumer;
    bool m_bInitialized = false; // Pa_Initialize succeeded and awaits its Pa_Terminate
};
