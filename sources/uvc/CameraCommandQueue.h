// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Runs a camera's control jobs (vendor commands, standard control writes) on
// a worker thread of its own, one at a time and in the order they were
// posted, so that a camera that takes seconds to answer a control request
// never holds up the caller (the GUI thread). Nothing is dropped or
// reordered: a stop posted after a zoom runs after it.
//
// A job may also arm a repeat: a step run every so often while no job is
// waiting, e.g. the next zoom step while a button is held; it ends when the
// step says so.
class CameraCommandQueue
{
public:
    using Job = std::function<void()>;
    // One repeat; false ends the repeating.
    using RepeatStep = std::function<bool()>;

    CameraCommandQueue();
    // Stop().
    ~CameraCommandQueue();
    CameraCommandQueue(const CameraCommandQueue&) = delete;
    CameraCommandQueue& operator=(const CameraCommandQueue&) = delete;

    // Queues one job; returns at once. Ignored after Stop().
    void Post(Job job);
    // Runs fnStep every nIntervalMs, first nIntervalMs from now, whenever no
    // job waits, until it returns false; replaces a repeat already armed.
    void Repeat(RepeatStep fnStep, int nIntervalMs);
    // Whether a repeat is armed (it ends when its step returns false).
    bool IsRepeating();
    // True once every posted job has run and no job or step is running,
    // waiting up to nTimeoutMs. An armed repeat does not count.
    bool WaitIdle(int nTimeoutMs);
    // Drops the jobs not yet run and the repeat, waits for the job or step
    // under way and joins the worker. Safe to call more than once.
    void Stop();
    // Drops the jobs not yet run and the repeat like Stop, without waiting
    // for the job or step under way: true when one is (the worker ends after
    // it; Stop or the destructor joins it). Otherwise the worker is joined.
    bool Halt();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake; // worker: a job, a repeat or the stop
    std::condition_variable m_idle; // WaitIdle: the queue ran empty
    std::deque<Job> m_queue;
    RepeatStep m_fnRepeat;
    std::chrono::milliseconds m_repeatInterval {0};
    std::chrono::steady_clock::time_point m_nextRepeat;
    unsigned m_nRepeatArmed = 0; // counts Repeat() calls: a step replaced while it ran is kept
    bool m_bBusy = false;        // a job or step is running
    bool m_bStop = false;
    std::thread m_thread;
};
