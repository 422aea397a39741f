/*
 * Passes command codes from the posting threads to one worker, which calls the send function for
 * them. Queue and flags share one mutex, which the worker releases while sending, so Post() does
 * not wait for the camera.
 */
#include "sources/uvc/VendorCommandQueue.h"

#include <chrono>

VendorCommandQueue::VendorCommandQueue(std::function<bool(uint8_t nCode)> fnSend)
    : m_fnSend(std::move(fnSend))
{
    // Started in the body, when the mutex, conditions and flags that Run() uses are all
    // constructed.
    m_thread = std::thread(&VendorCommandQueue::Run, this);
}

VendorCommandQueue::~VendorCommandQueue()
{
    Stop();
}

void VendorCommandQueue::Post(uint8_t nCode)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bStop)
            return;
        m_queue.push_back(nCode);
    }
    m_wake.notify_one();
}

bool VendorCommandQueue::WaitIdle(int nTimeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_idle.wait_for(lock, std::chrono::milliseconds(nTimeoutMs),
                           [this] { return m_queue.empty() && !m_bBusy; });
}

void VendorCommandQueue::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_queue.clear();
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    m_idle.notify_all();
}

void VendorCommandQueue::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_bStop || !m_queue.empty(); });
        if (m_bStop)
            return;
        const uint8_t nCode = m_queue.front();
        m_queue.pop_front();
        // Set under the lock that also covers the pop, so WaitIdle() cannot mistake an empty queue
        // for a finished send.
        m_bBusy = true;
        lock.unlock();
        m_fnSend(nCode);
        lock.lock();
        m_bBusy = false;
        if (m_queue.empty())
            m_idle.notify_all();
    }
}
