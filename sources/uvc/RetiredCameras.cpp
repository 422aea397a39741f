// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/RetiredCameras.h"

#include "sources/CameraLog.h"

#include <algorithm>
#include <chrono>

namespace {
// How often a wait for a free device looks at its cancel flag.
constexpr std::chrono::milliseconds kCancelLook {20};
}

RetiredCameras::~RetiredCameras()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto allEnded = [this] {
        return std::all_of(m_endings.begin(), m_endings.end(), [](const Ending& e) { return e.bEnded; });
    };
    if (!m_ended.wait_for(lock, std::chrono::milliseconds(kEndLimitMs), allEnded)) {
        // Nothing it uses may go before it: the wait goes on.
        qCWarning(lcCamera) << "a released camera has not finished its control request after" << kEndLimitMs
                            << "ms, still waiting for it";
        m_ended.wait(lock, allEnded);
    }
    JoinEnded(lock);
}

void RetiredCameras::Retire(const std::string& strDevice, std::function<void()> fnEnd)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    JoinEnded(lock);
    m_endings.push_back(Ending {strDevice, std::thread(), false});
    Ending& ending = m_endings.back();
    // The thread marks its node under the lock, which this call holds until
    // the node has its thread.
    ending.thread = std::thread([this, &ending, fnEnd = std::move(fnEnd)] {
        fnEnd();
        std::lock_guard<std::mutex> guard(m_mutex);
        ending.bEnded = true;
        m_ended.notify_all();
    });
}

bool RetiredCameras::Holds(const std::string& strDevice)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return HeldLocked(strDevice);
}

bool RetiredCameras::WaitFree(const std::string& strDevice, const std::atomic<bool>& bCancel)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (HeldLocked(strDevice)) {
        if (bCancel.load())
            return false;
        m_ended.wait_for(lock, kCancelLook);
    }
    return true;
}

bool RetiredCameras::HeldLocked(const std::string& strDevice) const
{
    return std::any_of(m_endings.begin(), m_endings.end(),
                       [&](const Ending& e) { return !e.bEnded && e.strDevice == strDevice; });
}

void RetiredCameras::JoinEnded(std::unique_lock<std::mutex>& lock)
{
    std::list<Ending> ended;
    for (auto it = m_endings.begin(); it != m_endings.end();) {
        const auto next = std::next(it);
        if (it->bEnded)
            ended.splice(ended.end(), m_endings, it);
        it = next;
    }
    if (ended.empty())
        return;
    lock.unlock();
    for (Ending& e : ended)
        e.thread.join(); // it has marked its node: it ends at once
    lock.lock();
}
