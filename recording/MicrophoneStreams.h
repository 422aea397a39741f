// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The open microphone streams of the process: one PortAudio input stream per
// device and format, shared by every consumer of that device, so that the
// settings dialog's level meter can listen to the microphone a recording is
// using without opening it a second time (a hardware device takes one user
// only) and without disturbing the recording. Every PortAudio call is made
// under PortAudioLibrary's lock; the library stays initialised while a
// stream is open.
class MicrophoneStreams
{
public:
    // Receives the buffer address (valid during the call only), its size in
    // bytes and the time its first frame was captured (CaptureClock
    // microseconds, by the stream's MicrophoneClock).
    // Called on PortAudio's audio thread.
    using Consumer = std::function<void(const uint8_t* pData, int nBytes, int64_t llCaptureUs)>;

    static constexpr int kFramesPerBuffer = 1024;

    // Adds a consumer of interleaved signed 16-bit samples, nChannels a
    // frame at nSampleRate, 1024 frames a buffer, from the input device
    // strDevice (empty, or a name no longer there: the system default). A
    // device with a single channel is opened in mono and its samples handed
    // on in every requested channel. Opens and starts the stream when it is
    // the device's first consumer. Returns the consumer's ticket, 0 when
    // there is no audio library, no input device, or the stream cannot be
    // opened or started.
    static uint64_t Join(const std::string& strDevice, int nChannels, int nSampleRate, Consumer fnConsumer);
    // Removes a consumer: when this returns it is not running and is never
    // called again. The last consumer of a stream stops and closes it.
    static void Leave(uint64_t llTicket);

    // The names of the capture devices PortAudio finds, in its order (empty
    // when there is no audio library). May take a moment: call it off the
    // GUI thread.
    static std::vector<std::string> InputDevices();
    // Streams open now (for tests).
    static int OpenStreams();
};
