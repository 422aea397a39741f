// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/DeviceWatcher.h"

#include "sources/CameraLog.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

// Turns bursts of inotify events about names starting with "video" into single DevicesChanged
// signals. The notifier calls OnReadable(), which starts the settle timer, and the timer's timeout
// emits the signal. If set-up fails, m_fd stays or becomes -1 and no notifier exists, so the timer
// is never started.
DeviceWatcher::DeviceWatcher(const QString& strDir, QObject* parent)
    : QObject(parent)
{
    m_pSettle = new QTimer(this);
    m_pSettle->setSingleShot(true);
    m_pSettle->setInterval(kSettleMs);
    connect(m_pSettle, &QTimer::timeout, this, &DeviceWatcher::DevicesChanged);

    // Non-blocking because OnReadable() reads until a read fails; otherwise it would hang its
    // thread once the queue is empty.
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        qCWarning(lcCamera) << "cannot watch for cameras:" << std::strerror(errno);
        return;
    }
    const uint32_t nMask = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
    if (inotify_add_watch(m_fd, QFile::encodeName(strDir).constData(), nMask) < 0) {
        qCWarning(lcCamera) << "cannot watch" << strDir << "for cameras:" << std::strerror(errno);
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_pNotifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &DeviceWatcher::OnReadable);
}

DeviceWatcher::~DeviceWatcher()
{
    // Goes before the close, so that the notifier never watches a descriptor number that is closed
    // or reused.
    delete m_pNotifier;
    if (m_fd >= 0)
        ::close(m_fd);
}

void DeviceWatcher::OnReadable()
{
    alignas(inotify_event) char aBuffer[4096];
    bool bVideo = false;
    for (;;) {
        const ssize_t nRead = ::read(m_fd, aBuffer, sizeof aBuffer);
        if (nRead <= 0)
            break; // EAGAIN: all read
        for (ssize_t nPos = 0; nPos + ssize_t(sizeof(inotify_event)) <= nRead;) {
            const auto* pEvent = reinterpret_cast<const inotify_event*>(aBuffer + nPos);
            if ((pEvent->mask & IN_Q_OVERFLOW) || (pEvent->len > 0 && std::strncmp(pEvent->name, "video", 5) == 0))
                bVideo = true; // an overflow may have hidden a camera
            // Records vary in length: a 16-byte header with a len of 16 moves on by 32.
            nPos += ssize_t(sizeof(inotify_event)) + pEvent->len;
        }
    }
    if (bVideo)
        m_pSettle->start(); // restarts while events keep coming
}
