// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/FileMicrophone.h"

#include <QFile>

#include <chrono>
#include <cmath>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileMicrophone::FileMicrophone(Kind eKind)
{
    m_bHadOldConfig = qEnvironmentVariableIsSet("ALSA_CONFIG_PATH");
    m_baOldConfig = qgetenv("ALSA_CONFIG_PATH");
    if (!m_dir.isValid())
        return;

    const QString configPath = m_dir.filePath(QStringLiteral("asound.conf"));
    const QString fifoPath = m_dir.filePath(QStringLiteral("mic.fifo"));
    QByteArray config;
    if (eKind != Kind::Absent) {
        if (mkfifo(QFile::encodeName(fifoPath).constData(), 0600) != 0)
            return;
        // Opened read-write: the pipe always has a writer, so the capture side
        // never sees end-of-file, and our writes never fail for want of a reader.
        m_fd = ::open(QFile::encodeName(fifoPath).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            return;
        config = "pcm.!default {\n"
                 "  type file\n"
                 "  slave.pcm \"stagora_null\"\n"
                 "  file \"/dev/null\"\n"
                 "  infile \""
                 + QFile::encodeName(fifoPath)
                 + "\"\n"
                   "  format \"raw\"\n"
                   "}\n"
                   "pcm.stagora_null { type null }\n";
    } else {
        // A default PCM on a sound card that does not exist: nothing to open.
        // (PortAudio's ALSA layer needs at least one PCM definition.)
        config = "pcm.!default { type hw card 99 }\n";
    }
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(config) != config.size())
        return;
    file.close();
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(configPath));

    if (m_fd >= 0) {
        m_bRunning = true;
        m_feeder = std::thread(&FileMicrophone::Feed, this, m_fd, eKind == Kind::Silent);
    }
    m_bValid = true;
}

FileMicrophone::~FileMicrophone()
{
    m_bRunning = false;
    if (m_feeder.joinable())
        m_feeder.join();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_bHadOldConfig)
        qputenv("ALSA_CONFIG_PATH", m_baOldConfig);
    else
        qunsetenv("ALSA_CONFIG_PATH");
}

void FileMicrophone::Feed(int fd, bool bSilent)
{
    using Clock = std::chrono::steady_clock;
    const auto blockTime = std::chrono::microseconds(1000000LL * kFramesPerBlock / kSampleRate);
    std::vector<int16_t> block(kFramesPerBlock * 2);
    long long llFrame = 0;
    auto next = Clock::now();
    while (m_bRunning) {
        for (int i = 0; i < kFramesPerBlock; ++i, ++llFrame) {
            const double phase = 2.0 * M_PI * kToneHz * static_cast<double>(llFrame) / kSampleRate;
            const auto sample =
                bSilent ? int16_t(0) : static_cast<int16_t>(std::lround(kToneAmplitude * std::sin(phase)));
            block[2 * i] = sample;
            block[2 * i + 1] = sample;
        }
        // A block is 4096 bytes, at most PIPE_BUF: written whole or not at all
        // (the pipe is full while nobody captures).
        if (::write(fd, block.data(), block.size() * sizeof(int16_t)) > 0)
            ++m_nBlocks;
        next += blockTime;
        const auto now = Clock::now();
        if (next < now)
            next = now; // never burst to catch up
        std::this_thread::sleep_until(next);
    }
}
