// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/PulseMicrophone.h"

#include "sources/CaptureClock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

// Runs a PulseAudio server whose default source reads a named pipe, and fills that pipe with
// generated sound from a thread. Start() writes the configuration, waits until the server reads
// the pipe, and only then points ALSA_CONFIG_PATH at the new file and starts Feed(). ClickAt()
// leaves its request in m_llClickAt and waits for Feed() to answer in m_llClickWritten, both under
// m_mutex. The destructor joins the feeder before closing the descriptor it writes to, then ends
// the server and restores the variable.
bool HasAlsaPulsePlugin()
{
    static const char* const kDirs[] = {"/usr/lib/x86_64-linux-gnu/alsa-lib", "/usr/lib/aarch64-linux-gnu/alsa-lib",
                                        "/usr/lib64/alsa-lib", "/usr/lib/alsa-lib"};
    for (const char* dir : kDirs) {
        if (QFileInfo::exists(QString::fromLatin1(dir) + QStringLiteral("/libasound_module_pcm_pulse.so")))
            return true;
    }
    return false;
}

} // namespace

PulseMicrophone::PulseMicrophone()
    : PulseMicrophone(Sound())
{
}

PulseMicrophone::PulseMicrophone(const Sound& sound)
    : m_sound(sound)
{
    // Saved before Start() can change the variable, so the destructor can restore it whether or
    // not the start succeeded.
    m_bHadOldConfig = qEnvironmentVariableIsSet("ALSA_CONFIG_PATH");
    m_baOldConfig = qgetenv("ALSA_CONFIG_PATH");
    m_bValid = Start();
}

bool PulseMicrophone::Start()
{
    const QString strProgram = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (strProgram.isEmpty()) {
        m_strReason = QStringLiteral("no pulseaudio program (Debian package pulseaudio)");
        return false;
    }
    if (!HasAlsaPulsePlugin()) {
        m_strReason = QStringLiteral("no ALSA pulse plug-in (Debian package libasound2-plugins)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_strReason = QStringLiteral("no temporary folder");
        return false;
    }
    const QString strSocket = m_dir.filePath(QStringLiteral("native"));
    const QString strFifo = m_dir.filePath(QStringLiteral("mic.fifo"));
    // The format of the pipe source has to match what Feed() writes: two 16-bit samples per frame.
    const QByteArray baScript =
        "load-module module-native-protocol-unix auth-anonymous=1 socket=" + QFile::encodeName(strSocket)
        + "\n"
          "load-module module-null-sink sink_name=silent\n"
          "load-module module-pipe-source source_name=mic format=s16le rate=48000 channels=2 file="
        + QFile::encodeName(strFifo)
        + "\n"
          "set-default-source mic\n";
    const QByteArray baAlsa = "pcm.!default { type pulse server \"unix:" + QFile::encodeName(strSocket)
                              + "\" }\n"
                                "ctl.!default { type pulse server \"unix:"
                              + QFile::encodeName(strSocket) + "\" }\n";
    QFile script(m_dir.filePath(QStringLiteral("server.pa")));
    QFile alsa(m_dir.filePath(QStringLiteral("asound.conf")));
    if (!script.open(QIODevice::WriteOnly) || script.write(baScript) != baScript.size()
        || !alsa.open(QIODevice::WriteOnly) || alsa.write(baAlsa) != baAlsa.size()) {
        m_strReason = QStringLiteral("cannot write the server's configuration");
        return false;
    }
    // QFile buffers its writes; closing puts the text into the files before the server reads its
    // script.
    script.close();
    alsa.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path());
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // With -n the default script is skipped and -F loads the one written above. The idle time of
    // -1 keeps the server up while no client is connected.
    m_server.start(strProgram, {QStringLiteral("-n"), QStringLiteral("-F"), script.fileName(),
                                QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                                QStringLiteral("--use-pid-file=no"), QStringLiteral("--system=no")});
    if (!m_server.waitForStarted(5000)) {
        m_strReason = QStringLiteral("pulseaudio does not start");
        return false;
    }
    // The server is up once its socket exists and the pipe has a reader.
    for (int i = 0; i < 200 && m_fd < 0; ++i) {
        if (m_server.state() != QProcess::Running)
            break;
        // Opening a pipe for writing without blocking fails while nobody reads it, so success
        // shows that the server has it open. O_NONBLOCK stays in force for Feed(), whose writes
        // then fail on a full pipe instead of waiting. 200 tries 50 ms apart make about 10
        // seconds.
        if (QFileInfo::exists(strSocket))
            m_fd = ::open(QFile::encodeName(strFifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0)
            QThread::msleep(50);
    }
    if (m_fd < 0) {
        m_strReason = QStringLiteral("pulseaudio did not open its pipe source: ")
                      + QString::fromLocal8Bit(m_server.readAll()).right(400);
        return false;
    }
    // The pipe's size limits how much sound can queue between the feeder and the server.
    if (m_sound.nPipeBytes > 0)
        ::fcntl(m_fd, F_SETPIPE_SZ, m_sound.nPipeBytes);
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(alsa.fileName()));
    // Set before the thread starts, because Feed() runs only while it is true.
    m_bRunning = true;
    m_feeder = std::thread(&PulseMicrophone::Feed, this);
    return true;
}

PulseMicrophone::~PulseMicrophone()
{
    m_bRunning = false;
    if (m_feeder.joinable())
        m_feeder.join();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(3000)) {
            m_server.kill();
            m_server.waitForFinished(3000);
        }
    }
    if (m_bHadOldConfig)
        qputenv("ALSA_CONFIG_PATH", m_baOldConfig);
    else
        qunsetenv("ALSA_CONFIG_PATH");
}

// Blocks until a block with the click has been written, and returns the CaptureClock time taken
// just before that block was made. llAtUs has to be zero or more, since Feed() reads a negative
// value as no request. There is room for one request: a second call overwrites the first.
int64_t PulseMicrophone::ClickAt(int64_t llAtUs)
{
    if (!m_bRunning)
        return -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_llClickAt = llAtUs;
        m_llClickWritten = -1;
    }
    // The lock is released before each sleep, so Feed() can take it to answer.
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_llClickWritten >= 0)
                return m_llClickWritten;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
}

void PulseMicrophone::Feed()
{
    // On time even on a busy machine, where that is allowed (root).
    sched_param param {};
    param.sched_priority = 10;
    // The result is not checked: where this is refused, the thread goes on with normal scheduling.
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    using Clock = std::chrono::steady_clock;
    const int nBlockFrames = std::max(1, m_sound.nFramesPerBlock);
    // At 48000 frames a second, a block of 480 frames lasts 10000 us.
    const auto blockTime = std::chrono::microseconds(1000000LL * nBlockFrames / kSampleRate);
    std::vector<int16_t> block(size_t(nBlockFrames) * 2);
    long long llFrame = 0;
    int nClickLeft = 0;
    const int nClickFrames = m_sound.bSilence ? kBurstFrames : kClickFrames;
    // A fixed seed gives the same sequence of stall lengths and pauses in each run.
    uint32_t nRandom = 12345;
    auto random = [&nRandom](int nFrom, int nTo) {
        nRandom = nRandom * 1664525u + 1013904223u;
        // Both ends are included: for 20 to 60 the remainder of a division by 41 is 0 to 40. The
        // shift drops the low bits, which vary least in such a generator.
        return nFrom + int((nRandom >> 8) % uint32_t(nTo - nFrom + 1));
    };
    auto nextStall = Clock::now() + std::chrono::milliseconds(random(600, 1400));
    auto next = Clock::now();
    while (m_bRunning) {
        std::this_thread::sleep_until(next);
        if (m_sound.bFallsBehind && Clock::now() >= nextStall) {
            // Held up: what should have been written meanwhile is lost.
            const int nStallMs = random(20, 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(nStallMs));
            nextStall = Clock::now() + std::chrono::milliseconds(random(600, 1400));
        }
        const int64_t llNow = CaptureClock::NowUs();
        bool bClickStarts = false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Clearing the request makes it start one click only. The click begins with this
            // block's first sample, so it comes at or after the time asked for.
            if (m_llClickAt >= 0 && llNow >= m_llClickAt) {
                m_llClickAt = -1;
                bClickStarts = true;
                nClickLeft = nClickFrames;
            }
        }
        // llFrame runs on through blocks that are then dropped, so a loss is heard as a jump in
        // the tone and not as a pause in it.
        for (int i = 0; i < nBlockFrames; ++i, ++llFrame) {
            double dValue = m_sound.bSilence
                                ? 0.0
                                : kToneAmplitude * std::sin(2.0 * M_PI * kToneHz * double(llFrame) / kSampleRate);
            // nClickLeft outlives the block, so a click longer than one block goes on in the next.
            if (nClickLeft > 0) {
                // A burst starts at its loudest: its first sample marks it.
                dValue = m_sound.bSilence
                             ? kClickAmplitude
                                   * std::cos(2.0 * M_PI * 1000.0 * double(nClickFrames - nClickLeft) / kSampleRate)
                             : kClickAmplitude;
                --nClickLeft;
            }
            block[2 * i] = block[2 * i + 1] = static_cast<int16_t>(std::lround(dValue));
        }
        // At most PIPE_BUF (4 KiB): written whole or dropped whole.
        const ssize_t n = ::write(m_fd, block.data(), block.size() * sizeof(int16_t));
        // A full pipe ends up here: the block is gone, and the time of the loss is noted.
        if (n <= 0)
            m_llLastDropUs = llNow;
        if (bClickStarts) {
            // The caller gets its answer only for a block that went into the pipe. After a drop
            // the request is due again at once, and taking it resets nClickLeft, so the click
            // restarts at full length.
            std::lock_guard<std::mutex> lock(m_mutex);
            if (n > 0)
                m_llClickWritten = llNow;
            else
                m_llClickAt = llNow; // dropped: the next block carries it
        }
        // Stepping from the planned time, not from the present, keeps small sleep errors from
        // adding up.
        next += blockTime;
        const auto now = Clock::now();
        // With blocks of 10 ms and a wake-up 25 ms late, next is 15 ms in the past after the step:
        // 15000 us are added to the loss and the schedule starts again from now.
        if (next < now) {
            // Never burst to catch up: the sound meanwhile is lost.
            m_llLostUs += std::chrono::duration_cast<std::chrono::microseconds>(now - next).count();
            next = now;
            m_llLastDropUs = CaptureClock::NowUs();
        }
    }
}
