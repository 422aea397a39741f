#pragma once

#include "sources/uvc/ICaptureDevice.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// A capture device the test drives: fixed formats, a log of every
// extension-unit write, writes that fail from a chosen one on, samples
// delivered on demand from the test's thread or played on a thread of its own.
class ScriptedCaptureDevice : public ICaptureDevice
{
public:
    struct Write
    {
        uint8_t nSelector;
        std::vector<uint8_t> vecData;
    };
    // What the test can still see after the camera has taken the device over.
    struct State
    {
        std::mutex mutex;
        std::vector<Write> vecWrites;
        bool bStarted = false;
        bool bStopped = false;
        CaptureFormat started;
        std::atomic<int> nDelivered{0};
        std::atomic<bool> bPlayerDone{false};
    };

    explicit ScriptedCaptureDevice(std::vector<CaptureFormat> vecFormats, std::shared_ptr<State> pState);
    ~ScriptedCaptureDevice() override;

    bool m_bStartFails = false;    // e.g. the camera is busy in another program
    int m_nFailWritesFrom = -1;    // the write with this number (0 based) and all later ones fail

    // Hands one sample to the camera, on the caller's thread.
    void Deliver(const std::vector<uint8_t>& vecSample);
    // Plays the samples on a thread of its own, then stops delivering, like a
    // camera pulled out of its socket mid-stream.
    void PlayThenUnplug(std::vector<std::vector<uint8_t>> vecSamples);

    std::vector<CaptureFormat> Formats() override;
    bool Start(const CaptureFormat& format, SampleSink sink) override;
    void Stop() override;
    bool WriteExtensionControl(uint8_t nSelector, const uint8_t* pData, uint16_t nLength) override;

private:
    std::vector<CaptureFormat> m_vecFormats;
    std::shared_ptr<State> m_pState;
    SampleSink m_sink;
    std::thread m_player;
    int m_nWrites = 0;
};
