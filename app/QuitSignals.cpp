// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// Global because a signal handler gets no object to work on. The -1 in the read end marks that no
// QuitSignals owns the pipe.
int g_fdPipe[2] = {-1, -1};
struct sigaction g_previous[sizeof kSignals / sizeof kSignals[0]];

void OnSignal(int nSignal)
{
    // The handler may interrupt code that is about to read errno, which write() can change.
    const int nSavedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(nSignal);
    [[maybe_unused]] const ssize_t n = ::write(g_fdPipe[1], &byte, 1);
    errno = nSavedErrno;
}

} // namespace

QuitSignals::QuitSignals(QObject* pParent)
    : QObject(pParent)
{
    // A second object, or a failed pipe, leaves the notifier null and IsValid() false. O_NONBLOCK
    // keeps the handler from waiting on a full pipe and lets OnReadable stop at an empty one.
    if (g_fdPipe[0] >= 0 || ::pipe2(g_fdPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_pNotifier = new QSocketNotifier(g_fdPipe[0], QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &QuitSignals::OnReadable);
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i) {
        struct sigaction action
        {
        };
        action.sa_handler = &OnSignal;
        sigemptyset(&action.sa_mask);
        // The reset counts for each signal by itself: after SIGINT, a first SIGTERM still arrives
        // here.
        action.sa_flags = SA_RESTART | SA_RESETHAND;
        ::sigaction(kSignals[i], &action, &g_previous[i]);
    }
}

QuitSignals::~QuitSignals()
{
    if (!m_pNotifier)
        return;
    // The handlers go back before the pipe closes, so that OnSignal cannot write to a closed
    // descriptor.
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    ::close(g_fdPipe[0]);
    ::close(g_fdPipe[1]);
    g_fdPipe[0] = g_fdPipe[1] = -1;
}

void QuitSignals::OnReadable()
{
    unsigned char byte = 0;
    while (::read(g_fdPipe[0], &byte, 1) == 1)
        emit QuitRequested(byte);
}
