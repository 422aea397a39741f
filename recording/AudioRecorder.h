// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "recording/MicrophoneStreams.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Captures a microphone (the system's default input unless another is
// chosen) as interleaved signed 16-bit samples, 1024 frames a buffer, and
// hands every buffer to a consumer on PortAudio's audio thread. No buffering
// or conversion of its own. The stream is shared with any other recorder of
// the same device (MicrophoneStreams), such as the settings dialog's level
// meter during a recording.
class AudioRecorder
{
public:
    using Consumer = MicrophoneStreams::Consumer;

    static constexpr int kFramesPerBuffer = MicrophoneStreams::kFramesPerBuffer;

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

    // Starts receiving from the chosen input device (opening it unless it is
    // open already). A device with a single channel is opened in mono and its
    // samples handed on in every requested channel. False when there is no
    // audio library, no input device, or the stream cannot be opened or
    // started.
    bool Start(int nChannels, int nSampleRate, Consumer fnConsumer);
    // Stops receiving; returns only when the consumer runs no more.
    void Stop();

private:
    std::string m_strDevice;
    uint64_t m_llTicket = 0; // MicrophoneStreams consumer, 0: none
};
