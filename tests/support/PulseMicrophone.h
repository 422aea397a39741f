// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// A default microphone paced in real time, for tests where the timing of the
// sound matters.
//
// A PulseAudio server of the test's own (own runtime folder, own socket, no
// default script) with a null sink and a pipe source; ALSA's default device
// (ALSA_CONFIG_PATH) goes to that server, so PortAudio records from the pipe
// source like from a microphone. A feeder thread writes a quiet 16-bit stereo
// tone at 48000 frames a second in 2.5 ms blocks into a small pipe (4 KiB)
// without blocking: what nobody reads is dropped, so no stale sound waits.
// ClickAt() puts a loud click into the sound at a chosen time.
//
// Another Sound: silence with 1 kHz bursts instead of the tone and clicks,
// other blocks, the system's own pipe size, or a writer that falls behind
// now and then as on a busy machine (the sound meanwhile is lost).
//
// Needs the pulseaudio program and ALSA's pulse plug-in; IsValid() is false
// and Reason() says why when either is missing or the server does not start.
class PulseMicrophone
{
public:
    // What the microphone hears and how it is fed.
    struct Sound
    {
        // Between clicks: the quiet tone, or silence (a click is then a 1 kHz
        // burst of kBurstFrames).
        bool bSilence = false;
        int nFramesPerBlock = kFramesPerBlock;
        int nPipeBytes = 4096; // 0: the system's own size (64 KiB)
        // Every 0.6 to 1.4 s the writer is held up for 20 to 60 ms and the
        // sound of that time is lost.
        bool bFallsBehind = false;
    };
    static constexpr int kBurstFrames = 960; // 20 ms

    static constexpr int kSampleRate = 48000;
    static constexpr int kFramesPerBlock = 120; // 2.5 ms
    static constexpr double kToneHz = 440.0;
    static constexpr double kToneAmplitude = 8000.0; // of 32767
    static constexpr int kClickFrames = 96;          // 2 ms
    static constexpr double kClickAmplitude = 30000.0;

    PulseMicrophone();
    explicit PulseMicrophone(const Sound& sound);
    ~PulseMicrophone();
    PulseMicrophone(const PulseMicrophone&) = delete;
    PulseMicrophone& operator=(const PulseMicrophone&) = delete;

    bool IsValid() const { return m_bValid; }
    QString Reason() const { return m_strReason; }

    // Starts a click with the first block written at or after llAtUs
    // (CaptureClock microseconds) and returns the time that block was
    // written: when the click's first sample entered the microphone.
    // Blocks until then; -1 when the feeder is not running.
    int64_t ClickAt(int64_t llAtUs);
    // When the microphone last lost sound (a block nobody read, or the
    // feeder itself held up on a busy machine); -1: never.
    int64_t LastDropUs() const { return m_llLastDropUs; }
    // Sound the writer lost by falling behind, in milliseconds.
    int64_t LostMs() const { return m_llLostUs / 1000; }

private:
    bool Start();
    void Feed();

    const Sound m_sound;
    QTemporaryDir m_dir;
    QProcess m_server;
    QByteArray m_baOldConfig;
    bool m_bHadOldConfig = false;
    bool m_bValid = false;
    QString m_strReason;
    int m_fd = -1;
    std::atomic<bool> m_bRunning {false};
    std::thread m_feeder;
    std::mutex m_mutex;
    int64_t m_llClickAt = -1;      // requested click time, -1: none
    int64_t m_llClickWritten = -1; // when it was written
    std::atomic<int64_t> m_llLastDropUs {-1};
    std::atomic<int64_t> m_llLostUs {0};
};
