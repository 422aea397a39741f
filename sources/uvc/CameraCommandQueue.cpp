// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/CameraCommandQueue.h"

// Runs posted jobs and at most one repeating step on a single worker thread. Post, Repeat and Halt
// change the shared state under m_mutex and wake Run, which takes a waiting job first, then a
// repeat that is due, and otherwise sleeps. The lock is released while a job or step runs; m_bBusy
// marks that time, so that WaitIdle and Halt can tell an empty queue from finished work.
CameraCommandQueue::CameraCommandQueue()
{
    m_thread = std::thread(&CameraCommandQueue::Run, this);
}

CameraCommandQueue::~CameraCommandQueue()
{
    Stop();
}

void CameraCommandQueue::Post(Job job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStop)
            return;
        m_queue.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void CameraCommandQueue::Repeat(RepeatStep fnStep, int nIntervalMs)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStop)
            return;
        m_fnRepeat = std::move(fnStep);
        m_repeatInterval = std::chrono::milliseconds(nIntervalMs);
        m_nextRepeat = std::chrono::steady_clock::now() + m_repeatInterval;
        // Tells Run that the step it may be running is no longer the armed one, so that step's
        // result must not touch the new repeat.
        ++m_nRepeatArmed;
    }
    m_wake.notify_one();
}

bool CameraCommandQueue::IsRepeating()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return bool(m_fnRepeat);
}

bool CameraCommandQueue::WaitIdle(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(nTimeoutMs), [this] { return m_queue.empty() && !m_bBusy; });
}

void CameraCommandQueue::Stop()
{
    // False means Halt has already joined the worker. Call this from another thread than the
    // worker, which cannot join itself.
    if (Halt())
        m_thread.join();
}

bool CameraCommandQueue::Halt()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_queue.clear();
        m_fnRepeat = nullptr;
        // No wake is needed here: the worker is not asleep and tests m_bStop once the job or step
        // returns.
        if (m_bBusy)
            return true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    // Clearing the queue may have met WaitIdle's condition without Run announcing it.
    m_idle.notify_all();
    return false;
}

void CameraCommandQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        if (!m_queue.empty()) {
            Job job = std::move(m_queue.front());
            m_queue.pop_front();
            m_bBusy = true;
            // Unlocked, so the job can itself call Post or Repeat, and other callers are not held
            // up by a slow one.
            lock.unlock();
            job();
            job = nullptr; // what it holds goes on this thread, outside the lock
            lock.lock();
            m_bBusy = false;
            if (m_queue.empty())
                m_idle.notify_all();
            continue;
        }
        if (!m_fnRepeat) {
            // Needs no predicate: after any wake-up, spurious ones included, the loop tests
            // everything again under the lock.
            m_wake.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < m_nextRepeat) {
            m_wake.wait_until(lock, m_nextRepeat);
            continue;
        }
        // Jobs come first: a repeat runs only when none waits.
        const RepeatStep fnStep = m_fnRepeat;
        const unsigned nArmed = m_nRepeatArmed;
        m_bBusy = true;
        lock.unlock();
        const bool bAgain = fnStep();
        lock.lock();
        m_bBusy = false;
        if (nArmed == m_nRepeatArmed) { // not replaced by the step itself
            // The interval counts from the end of the step: with 100 ms and a step taking 30 ms,
            // steps start about 130 ms apart.
            if (bAgain)
                m_nextRepeat = std::chrono::steady_clock::now() + m_repeatInterval;
            else
                m_fnRepeat = nullptr;
        }
        if (m_queue.empty())
            m_idle.notify_all();
    }
}
