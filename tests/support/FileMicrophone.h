// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

// A default ALSA capture device without a sound card, for tests that record.
//
// ALSA is pointed (ALSA_CONFIG_PATH) at a configuration whose default PCM is a
// "file" PCM over a null slave that reads its samples from a named pipe. A
// feeder thread fills the pipe with a 16-bit stereo sine tone at 48000 frames a
// second in 1024-frame blocks, so PortAudio opens it like a microphone and gets
// its buffers at a real microphone's pace. Constructed as Silent, the pipe
// carries only zero samples (a muted input). Constructed as Absent, the
// configuration has no PCM at all: the machine has no microphone.
//
// Create it before the first PortAudio use in the process's test function and
// keep it alive while recording. Restores ALSA_CONFIG_PATH when destroyed.
class FileMicrophone
{
public:
    enum class Kind { Present, Silent, Absent };

    static constexpr int kSampleRate = 48000;
    static constexpr int kFramesPerBlock = 1024;
    static constexpr double kToneHz = 440.0;
    static constexpr double kToneAmplitude = 8000.0; // of 32767

    explicit FileMicrophone(Kind eKind = Kind::Present);
    ~FileMicrophone();
    FileMicrophone(const FileMicrophone&) = delete;
    FileMicrophone& operator=(const FileMicrophone&) = delete;

    bool IsValid() const { return m_bValid; }
    // Blocks written into the pipe so far.
    long BlocksWritten() const { return m_nBlocks.load(); }

private:
    void Feed(int fd, bool bSilent);

    QTemporaryDir m_dir;
    QByteArray m_baOldConfig;
    bool m_bHadOldConfig = false;
    bool m_bValid = false;
    int m_fd = -1;
    std::atomic<bool> m_bRunning {false};
    std::atomic<long> m_nBlocks {0};
    std::thread m_feeder;
};
