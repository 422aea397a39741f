// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Places pictures and sound of one recording on one time line, by the times
// they were captured (CaptureClock microseconds).
//
// The first picture starts the recording: it is picture slot 0 and its capture
// time is time 0. A picture belongs to slot round(time * fps) (see
// PlacePicture); a slot no picture was placed in shows the previous picture
// in the file. Sound is kept from time 0 on (what was captured earlier is
// dropped), as one gapless run of samples: a microphone that starts late or
// loses sound is filled with silence (more than kGapUs behind its capture
// times), one that delivers more than its time is cut (more than kResyncUs
// ahead) or, where the silence last put in is still waiting, that silence is
// shortened (the loss was smaller than it seemed). Until sound is handed
// out, a buffer dated earlier than the run before it moves the whole run
// earlier (the microphone's first buffers come at once, the first one dated
// late). Sound is handed out only up to the end
// of the last placed picture, so both streams end together.
//
// Plain logic, no locking: the owner serialises the calls.
class RecordingTimeline
{
public:
    // Sound later than its run by more than kGapUs was lost on its way: the
    // gap is filled with silence. Sound earlier than its run by more than
    // kResyncUs (the microphone delivered more than its time) is cut back.
    static constexpr int64_t kGapUs = 15000;
    static constexpr int64_t kResyncUs = 40000;
    // Pictures are placed this much early: their slots' rounding (half a
    // picture time either way) then keeps them within the -40/+60 ms that
    // sound may run ahead of or behind its picture (EBU R37) down to 10
    // pictures a second, and centres the sound's own error in that window.
    static constexpr int64_t kPictureLeadUs = 10000;

    RecordingTimeline(int nFrameRate, int nSampleRate, int nChannels);
    // The sound encoder puts this many frames of its own before the sound
    // (AAC priming): the sound handed out starts that much later, so that
    // what a player hears at a time was captured at that time.
    void SetSoundDelay(int nFrames) { m_llSoundDelay = nFrames > 0 ? nFrames : 0; }

    // The slot for a picture captured at llCaptureUs, seen at llNowUs; -1 when
    // it adds nothing (the same camera picture again within its slot, or a
    // new one whose slot an earlier picture already took). A picture without
    // a capture time (-1) takes the next slot. A new camera picture goes to
    // its own slot (SlotOf), never a later one, so it stands in the file
    // within half a picture time of its time less kPictureLeadUs; the same
    // camera picture seen again
    // (a frozen view with new remarks) moves on with the clock, one slot
    // behind it, so it never takes the slot of the next one.
    int64_t PlacePicture(int64_t llCaptureUs, int64_t llNowUs);
    bool HasStarted() const { return m_bStarted; }
    // Slots up to and including the last placed picture.
    int64_t VideoSlots() const { return m_llLastSlot + 1; }

    // nFrames frames of interleaved samples whose first one was captured at
    // llCaptureUs (-1: right after the previous sound).
    void AddSound(const int16_t* pSamples, int nFrames, int64_t llCaptureUs, int64_t llNowUs);
    // The next nFrames frames of the file's sound, when they lie before the end
    // of the pictures and have arrived (or are more than a second overdue:
    // then silence stands in). bFinal: the recording ends, whatever is missing
    // up to the end of the pictures is silence. False when nothing is due.
    bool TakeSound(int nFrames, bool bFinal, std::vector<int16_t>& vecOut);
    // The sound up to the end of the last placed picture has arrived.
    bool HasSoundToTheEnd() const;
    // Frames of sound handed out so far.
    int64_t SoundTaken() const { return m_llTaken; }

private:
    // The slot a picture captured at a time goes to: the nearest one to that
    // time less kPictureLeadUs.
    int64_t SlotOf(int64_t llTimeUs) const;
    // Sound index (frames since the first sound) of a capture time.
    int64_t IndexOf(int64_t llTimeUs) const;
    int64_t FileBegin() const;
    int64_t PendingFrames() const;
    // Drops pending sound before index llIndex.
    void DropBefore(int64_t llIndex);
    void Append(const int16_t* pSamples, int64_t llFrames);
    // Sound came earlier than the run before it: the silence last put in for
    // lost sound was too long. Takes up to llFrames frames of it out, where
    // they are not handed out yet; returns how many.
    int64_t ShrinkGap(int64_t llFrames);

    int m_nFrameRate;
    int m_nSampleRate;
    int m_nChannels;
    int64_t m_llSoundDelay = 0;

    bool m_bStarted = false;
    int64_t m_llStartUs = 0; // capture time of the first picture
    int64_t m_llLastSlot = -1;
    int64_t m_llLastCaptureUs = -1;
    int64_t m_llFirstSeenUs = 0; // when the last camera picture was first seen

    bool m_bAnchored = false;
    int64_t m_llAnchorUs = 0; // capture time of sound index 0
    std::vector<int16_t> m_vecPending;
    size_t m_nRead = 0;        // frames of m_vecPending already consumed
    int64_t m_llPendBegin = 0; // sound index of the first unconsumed pending frame
    int64_t m_llNext = 0;      // sound index after the last pending frame
    int64_t m_llTaken = 0;     // file frames handed out
    int64_t m_llGapAt = 0;     // sound index of the last silence put in for lost sound
    int64_t m_llGapFrames = 0; // its frames
};
