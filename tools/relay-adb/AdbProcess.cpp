// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "AdbProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

extern char** environ;

namespace {

constexpr size_t kMaxOutput = 64 * 1024;
constexpr int kPollStepMs = 20;

// Kills the child and waits for it.
void KillAndReap(pid_t pid)
{
    kill(pid, SIGKILL);
    int nStatus = 0;
    while (waitpid(pid, &nStatus, 0) < 0 && errno == EINTR) { }
}

} // namespace

int AdbProcess::Run(const std::vector<std::string>& args, std::string* pstrOutput, int nTimeoutMs,
                    const std::atomic<bool>* pbCancel, bool* pbTimedOut)
{
    if (pbTimedOut)
        *pbTimedOut = false;
    if (pbCancel && pbCancel->load())
        return kNotRun;
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("adb"));
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0)
        return kNotRun;

    // posix_spawnp rather than fork + exec: safe in a process with many threads.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int nSpawn = posix_spawnp(&pid, "adb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (nSpawn != 0) {
        close(fds[0]);
        return kNotRun;
    }

    // Read until end of output; the adb server that adb may start must not
    // keep us waiting, so stop too once adb itself has exited and its output
    // is drained.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nTimeoutMs);
    auto mustStop = [&] { return (pbCancel && pbCancel->load()) || std::chrono::steady_clock::now() >= deadline; };
    std::string strOutput;
    int nExitStatus = 0;
    bool bExited = false;
    bool bOpen = true;
    while (bOpen || !bExited) {
        if (mustStop()) {
            if (pbTimedOut)
                *pbTimedOut = !(pbCancel && pbCancel->load());
            close(fds[0]);
            if (!bExited)
                KillAndReap(pid);
            return kNotRun;
        }
        if (!bExited && waitpid(pid, &nExitStatus, WNOHANG) == pid)
            bExited = true;
        if (!bOpen) {
            if (!bExited)
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollStepMs));
            continue;
        }
        pollfd pfd {fds[0], POLLIN, 0};
        const int nReady = poll(&pfd, 1, kPollStepMs);
        if (nReady > 0) {
            char buffer[4096];
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n > 0) {
                const size_t nKeep = std::min(static_cast<size_t>(n), kMaxOutput - strOutput.size());
                strOutput.append(buffer, nKeep);
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                bOpen = false;
            }
        } else if (nReady == 0 && bExited) {
            bOpen = false; // adb is gone and nothing more is coming now
        }
    }
    close(fds[0]);
    if (pstrOutput)
        *pstrOutput = std::move(strOutput);
    return WIFEXITED(nExitStatus) ? WEXITSTATUS(nExitStatus) : kNotRun;
}
