// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>

// Ends cameras that were released while a control request was under way. A
// stalled camera holds a request for seconds (uvcvideo gives up after 5 s);
// the release does not wait for it: the camera is handed over here, and a
// thread of this owner ends it (waits for that request, stops the stream,
// closes the device), then ends itself. Until then the camera's device
// counts as held.
//
// The owner outlives the cameras it ends and whatever they use (the device
// list owns it; the V4L2 calls outlive the list). Its destruction waits for
// every camera still ending and joins their threads: no longer than the
// request under way takes (the driver's control time-out, 5 s in uvcvideo)
// plus the stream's stop. A retired camera starts no new request.
class RetiredCameras
{
public:
    // After this long the destruction says in the log that it still waits.
    static constexpr int kEndLimitMs = 6000;

    RetiredCameras() = default;
    ~RetiredCameras();
    RetiredCameras(const RetiredCameras&) = delete;
    RetiredCameras& operator=(const RetiredCameras&) = delete;

    // Runs fnEnd (which ends a camera on strDevice) on a thread of its own
    // and returns at once; strDevice counts as held until fnEnd returns.
    void Retire(const std::string& strDevice, std::function<void()> fnEnd);
    // Whether a camera still ending holds strDevice.
    bool Holds(const std::string& strDevice);
    // Waits until no camera still ending holds strDevice, or until bCancel;
    // true when the device is free.
    bool WaitFree(const std::string& strDevice, const std::atomic<bool>& bCancel);

private:
    struct Ending
    {
        std::string strDevice;
        std::thread thread;
        bool bEnded = false;
    };
    // Holds(), with m_mutex held.
    bool HeldLocked(const std::string& strDevice) const;
    // Joins the threads that have ended; called with m_mutex held, joins
    // outside it.
    void JoinEnded(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_ended; // a camera has ended
    std::list<Ending> m_endings;     // nodes stay put: each thread marks its own
};
