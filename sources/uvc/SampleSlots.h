#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// The two-slot hand-over between the capture thread and the reader.
//
// The reader is shown the read slot; the capture thread stores each new sample
// in the other slot, replacing an older sample that was never shown, so a
// backlog collapses to the newest sample. Advance() (the reader's unlock)
// switches to the other slot only when a newer sample has arrived.
//
// Store() has one producer thread; ReadSample() and Advance() belong to the
// reader's thread. The sample bytes are copied outside the lock into a spare
// buffer that is then swapped into place, so the lock is held only for a few
// pointer swaps and no memory is allocated once the buffers have grown.
class SampleSlots
{
public:
    // Producer: keep a copy of this sample, captured at llCaptureUs, as the newest one.
    void Store(const uint8_t* pData, size_t nLength, int64_t llCaptureUs);
    // Reader: the sample in the read slot and its capture time; false before
    // the first sample.
    bool ReadSample(const uint8_t** ppData, size_t* pnLength, int64_t* pllCaptureUs) const;
    // Reader: move to the newer sample if one has arrived; true when it moved.
    bool Advance();
    // Drops every sample (both threads must be quiet).
    void Clear();

private:
    std::mutex m_mutex;
    std::vector<uint8_t> m_slot[2];
    bool m_bFull[2] = {false, false};
    int64_t m_llTime[2] = {0, 0};
    std::atomic<int> m_nReadIndex{-1};
    std::vector<uint8_t> m_spare; // producer only
};
