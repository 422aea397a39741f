#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Sends vendor commands on a worker thread of its own, one at a time and in
// the order they were posted, so that a camera that takes seconds to answer a
// control request never holds up the caller (the GUI thread). Nothing is
// dropped or reordered: a stop command posted after a zoom command is sent
// after it.
class VendorCommandQueue
{
public:
    // fnSend sends one command on the worker thread (false: the camera refused it).
    explicit VendorCommandQueue(std::function<bool(uint8_t nCode)> fnSend);
    // Stop().
    ~VendorCommandQueue();
    VendorCommandQueue(const VendorCommandQueue&) = delete;
    VendorCommandQueue& operator=(const VendorCommandQueue&) = delete;

    // Queues one command; returns at once. Ignored after Stop().
    void Post(uint8_t nCode);
    // True once every posted command has been sent, waiting up to nTimeoutMs.
    bool WaitIdle(int nTimeoutMs);
    // Drops the commands not yet sent, waits for the one being sent and joins
    // the worker. Safe to call more than once.
    void Stop();

private:
    void Run();

    std::function<bool(uint8_t)> m_fnSend;
    std::mutex m_mutex;
    std::condition_variable m_wake;  // worker: a command or the stop
    std::condition_variable m_idle;  // WaitIdle: the queue ran empty
    std::deque<uint8_t> m_queue;
    bool m_bBusy = false;            // a command is being sent
    bool m_bStop = false;
    std::thread m_thread;
};
