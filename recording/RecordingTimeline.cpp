// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/RecordingTimeline.h"

#include <algorithm>
#include <cmath>

namespace {

// Maps capture times to picture slots and sound indices, and hands out the sound that belongs to
// the pictures placed so far. The first picture sets time 0 and the first sound sets index 0, in
// either order; FileBegin links the two scales. AddSound keeps the pending run gapless by padding,
// shrinking or cutting it, and TakeSound reads from its front.
constexpr int64_t kSecondUs = 1000000;
// Longest gap filled with silence at once, and most sound held back.
constexpr int64_t kMaxGapSeconds = 10;
constexpr int64_t kMaxPendingSeconds = 30;

} // namespace

RecordingTimeline::RecordingTimeline(int nFrameRate, int nSampleRate, int nChannels)
    : m_nFrameRate(std::max(1, nFrameRate))
    , m_nSampleRate(std::max(1, nSampleRate))
    , m_nChannels(std::max(1, nChannels))
{
}

int64_t RecordingTimeline::SlotOf(int64_t llTimeUs) const
{
    // At 30 pictures a second, a picture 100000 us after the start gives 90000 * 30 / 1000000 =
    // 2.7, so slot 3.
    return std::llround(static_cast<double>(llTimeUs - m_llStartUs - kPictureLeadUs) * m_nFrameRate / kSecondUs);
}

int64_t RecordingTimeline::IndexOf(int64_t llTimeUs) const
{
    return std::llround(static_cast<double>(llTimeUs - m_llAnchorUs) * m_nSampleRate / kSecondUs);
}

int64_t RecordingTimeline::FileBegin() const
{
    // Sound index of the file's first sound frame. It is negative when the microphone started
    // late: half a second at 48000 Hz with a delay of 1024 gives -24000 + 1024 = -22976, and
    // TakeSound fills that stretch with silence.
    return IndexOf(m_llStartUs) + m_llSoundDelay;
}

int64_t RecordingTimeline::PendingFrames() const
{
    // Equals the frames in m_vecPending after m_nRead; whatever adds or removes samples must keep
    // both counts in step.
    return m_llNext - m_llPendBegin;
}

int64_t RecordingTimeline::PlacePicture(int64_t llCaptureUs, int64_t llNowUs)
{
    if (!m_bStarted) {
        m_bStarted = true;
        m_llStartUs = llCaptureUs >= 0 ? llCaptureUs : llNowUs;
        m_llLastCaptureUs = llCaptureUs;
        m_llFirstSeenUs = llNowUs;
        m_llLastSlot = 0;
        if (m_bAnchored)
            DropBefore(FileBegin());
        return 0;
    }
    int64_t llSlot = m_llLastSlot + 1;
    if (llCaptureUs >= 0 && llCaptureUs == m_llLastCaptureUs) {
        // The same camera picture again: it stands for the time that passed
        // since it was first seen, kept one slot behind the clock.
        const int64_t llHeldUs = llCaptureUs + (llNowUs - m_llFirstSeenUs);
        // With the start at 0 and 30 slots a second, a picture captured at 100000 us and seen
        // again 200000 us after its first sight counts as 300000: nearest slot 9, so it takes 8.
        const int64_t llHeldSlot = SlotOf(llHeldUs) - 1;
        if (llHeldSlot <= m_llLastSlot)
            return -1;
        llSlot = llHeldSlot;
    } else if (llCaptureUs >= 0) {
        // Never beyond the present: a bogus time must not open a long gap.
        const int64_t llCaptured = std::min(SlotOf(llCaptureUs), SlotOf(llNowUs) + 1);
        // Noted even when the picture is then left out, so that seeing it again counts as a
        // repeat.
        m_llLastCaptureUs = llCaptureUs;
        m_llFirstSeenUs = llNowUs;
        // Its slot already shows an earlier picture (a camera faster than the
        // frame rate): left out. Put into a later slot it would stand there
        // late, and every picture after it too.
        if (llCaptured <= m_llLastSlot)
            return -1;
        llSlot = llCaptured;
    }
    m_llLastSlot = llSlot;
    return llSlot;
}

void RecordingTimeline::Append(const int16_t* pSamples, int64_t llFrames)
{
    if (llFrames <= 0)
        return;
    // Erases the consumed front only once it makes up half of the buffer, so that the samples
    // behind it are not moved at every call.
    if (m_nRead > 0 && m_nRead * 2 >= m_vecPending.size() / m_nChannels) {
        m_vecPending.erase(m_vecPending.begin(), m_vecPending.begin() + m_nRead * m_nChannels);
        m_nRead = 0;
    }
    const size_t nValues = static_cast<size_t>(llFrames) * m_nChannels;
    if (pSamples)
        m_vecPending.insert(m_vecPending.end(), pSamples, pSamples + nValues);
    else
        m_vecPending.insert(m_vecPending.end(), nValues, int16_t(0));
    m_llNext += llFrames;
}

void RecordingTimeline::DropBefore(int64_t llIndex)
{
    const int64_t llDrop = std::min(llIndex - m_llPendBegin, PendingFrames());
    if (llDrop <= 0)
        return;
    m_nRead += static_cast<size_t>(llDrop);
    m_llPendBegin += llDrop;
}

// Works only while the whole gap is pending; once its first frame is consumed, nothing is taken.
// The sound behind it moves to earlier indices, so m_llNext falls with it.
int64_t RecordingTimeline::ShrinkGap(int64_t llFrames)
{
    // Only silence still waiting to be handed out.
    if (m_llGapFrames <= 0 || m_llGapAt < m_llPendBegin)
        return 0;
    const int64_t llShrink = std::min(llFrames, m_llGapFrames);
    const auto first = m_vecPending.begin() + (m_nRead + (m_llGapAt - m_llPendBegin)) * m_nChannels;
    m_vecPending.erase(first, first + llShrink * m_nChannels);
    m_llNext -= llShrink;
    m_llGapFrames -= llShrink;
    return llShrink;
}

void RecordingTimeline::AddSound(const int16_t* pSamples, int nFrames, int64_t llCaptureUs, int64_t llNowUs)
{
    if (!pSamples || nFrames <= 0)
        return;
    if (!m_bAnchored) {
        m_bAnchored = true;
        m_llAnchorUs = llCaptureUs >= 0 ? llCaptureUs : llNowUs - int64_t(nFrames) * kSecondUs / m_nSampleRate;
        m_llPendBegin = m_llNext = 0;
        Append(pSamples, nFrames);
    } else {
        const int64_t llIndex = llCaptureUs >= 0 ? IndexOf(llCaptureUs) : m_llNext;
        int64_t llDeviation = llIndex - m_llNext;
        const int64_t llResync = kResyncUs * m_nSampleRate / kSecondUs;
        int64_t llSkip = 0;
        // At 48000 Hz the cut starts beyond 1920 frames. With 3000 too many and 1000 of waiting
        // silence, 2000 remain, so a buffer of 1024 is dropped whole; m_llNext stays, and the next
        // buffer, 976 early, is kept.
        if (llDeviation < 0 && m_llTaken > 0)
            llDeviation += ShrinkGap(-llDeviation);
        if (llDeviation > kGapUs * m_nSampleRate / kSecondUs) {
            // Sound was lost: silence in its place.
            m_llGapAt = m_llNext;
            m_llGapFrames = std::min(llDeviation, kMaxGapSeconds * m_nSampleRate);
            Append(nullptr, m_llGapFrames);
        } else if (llDeviation < 0 && m_llTaken == 0)
            m_llAnchorUs -= -llDeviation * kSecondUs / m_nSampleRate; // the sound so far began earlier
        else if (llDeviation < -llResync)
            llSkip = std::min<int64_t>(-llDeviation, nFrames); // more sound than time
        Append(pSamples + llSkip * m_nChannels, nFrames - llSkip);
    }
    // Sound whose place was already handed out as silence comes too late and is dropped.
    if (m_bStarted)
        DropBefore(FileBegin() + m_llTaken);
    DropBefore(m_llNext - kMaxPendingSeconds * m_nSampleRate);
}

bool RecordingTimeline::HasSoundToTheEnd() const
{
    if (!m_bStarted || !m_bAnchored)
        return false;
    const int64_t llLimit = VideoSlots() * m_nSampleRate / m_nFrameRate - m_llSoundDelay;
    return m_llNext >= FileBegin() + llLimit;
}

bool RecordingTimeline::TakeSound(int nFrames, bool bFinal, std::vector<int16_t>& vecOut)
{
    if (!m_bStarted || nFrames <= 0)
        return false;
    // 30 slots at 30 a second and 48000 Hz give 48000 frames, less a delay of 1024: 46976.
    const int64_t llLimit = VideoSlots() * m_nSampleRate / m_nFrameRate - m_llSoundDelay;
    // A final block may reach past the end, so that the last partial stretch of sound is not lost;
    // otherwise a block must fit whole.
    if (bFinal ? m_llTaken >= llLimit : m_llTaken + nFrames > llLimit)
        return false;
    const bool bOverdue = llLimit - m_llTaken > m_nSampleRate;
    const int64_t llPos = m_bAnchored ? FileBegin() + m_llTaken : 0;
    if (m_bAnchored)
        DropBefore(llPos);
    const bool bArrived = m_bAnchored && m_llNext >= llPos + nFrames;
    if (!bFinal && !bArrived && !bOverdue)
        return false;

    vecOut.assign(static_cast<size_t>(nFrames) * m_nChannels, int16_t(0));
    if (m_bAnchored) {
        // Before m_llPendBegin lies sound that never came: silence.
        const int64_t llFrom = std::max(llPos, m_llPendBegin);
        const int64_t llTo = std::min(llPos + nFrames, m_llNext);
        if (llTo > llFrom) {
            const int16_t* pSrc = m_vecPending.data() + (m_nRead + (llFrom - m_llPendBegin)) * m_nChannels;
            std::copy(pSrc, pSrc + (llTo - llFrom) * m_nChannels, vecOut.begin() + (llFrom - llPos) * m_nChannels);
        }
        DropBefore(llPos + nFrames);
    }
    m_llTaken += nFrames;
    return true;
}
