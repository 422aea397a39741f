#include "sources/uvc/SampleSlots.h"

#include <utility>

void SampleSlots::Store(const uint8_t* pData, size_t nLength, int64_t llCaptureUs)
{
    m_spare.assign(pData, pData + nLength);
    std::lock_guard<std::mutex> lock(m_mutex);
    const int nRead = m_nReadIndex.load();
    if (nRead < 0) {
        std::swap(m_slot[0], m_spare);
        m_llTime[0] = llCaptureUs;
        m_bFull[0] = true;
        m_nReadIndex.store(0); // published after the sample is in place
    } else {
        const int nOther = 1 - nRead;
        std::swap(m_slot[nOther], m_spare); // an older unseen sample goes back to the spare
        m_llTime[nOther] = llCaptureUs;
        m_bFull[nOther] = true;
    }
}

bool SampleSlots::ReadSample(const uint8_t** ppData, size_t* pnLength, int64_t* pllCaptureUs) const
{
    // The read slot is never touched by the producer, so no lock is needed.
    const int nRead = m_nReadIndex.load();
    if (nRead < 0)
        return false;
    *ppData = m_slot[nRead].data();
    *pnLength = m_slot[nRead].size();
    *pllCaptureUs = m_llTime[nRead];
    return true;
}

bool SampleSlots::Advance()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int nRead = m_nReadIndex.load();
    const int nOther = nRead < 0 ? 0 : 1 - nRead;
    if (!m_bFull[nOther] || nOther == nRead)
        return false;
    if (nRead >= 0)
        m_bFull[nRead] = false; // the buffer keeps its capacity for later samples
    m_nReadIndex.store(nOther);
    return true;
}

void SampleSlots::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = 0; i < 2; ++i) {
        m_slot[i].clear();
        m_bFull[i] = false;
    }
    m_nReadIndex.store(-1);
}
