// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class PortAudioLibrary;

// A stream of its own on the default microphone, beside the program's, that
// notes when each loud burst arrives as two estimates of when it was
// captured: PortAudio's own capture time of its buffer
// (inputBufferAdcTime, mapped onto CaptureClock through the callback's
// currentTime), and the frame count from the most prompt arrival (each
// buffer's arrival less the duration of all frames so far, the lowest such
// value taken as the first frame's capture). For figures beside the
// program's own placement of the same sound.
class PortAudioProbe
{
public:
    struct Onset
    {
        int64_t llAdcUs;   // by PortAudio's capture time
        int64_t llCountUs; // by the frame count
    };

    PortAudioProbe();
    ~PortAudioProbe();
    PortAudioProbe(const PortAudioProbe&) = delete;
    PortAudioProbe& operator=(const PortAudioProbe&) = delete;

    bool IsValid() const { return m_pStream != nullptr; }
    std::vector<Onset> Onsets() const;
    // The onset nearest llTruthUs (by the frame count, within 300 ms); false when none.
    bool Nearest(int64_t llTruthUs, Onset& onset) const;

    // Called by the stream (PortAudio's thread).
    void OnBuffer(const int16_t* pSamples, unsigned long ulFrames, double dAdc, double dCurrent);

private:
    struct Library;
    std::unique_ptr<Library> m_pLibrary;
    void* m_pStream = nullptr;
    mutable std::mutex m_mutex;
    std::vector<Onset> m_onsets;
    int64_t m_llFrames = 0;
    int64_t m_llStartUs = INT64_MAX;
    int64_t m_llQuietFrames = 0;
};
