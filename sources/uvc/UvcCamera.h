// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/CameraError.h"
#include "sources/ICamera.h"
#include "sources/uvc/CameraCommandQueue.h"
#include "sources/uvc/CaptureFormat.h"
#include "sources/uvc/ICaptureDevice.h"
#include "sources/uvc/MjpegDecoder.h"
#include "sources/uvc/RawPictureConverter.h"
#include "sources/uvc/StandardControls.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

// A USB document camera: each MJPEG sample the capture device delivers is
// decoded once, on the device's thread, into one of two BGRA pictures; the
// reader locks the newest finished one while the next is decoded into the
// other, so decoding and painting overlap. A sample is decoded to the size the
// viewer needs when that is smaller (SetViewSize, MjpegDecoder::DecodeToSize);
// such a picture keeps its sample, so that the full picture can be decoded
// when it is wanted (GetLockedSample).
//
// A camera with the vendor extension unit takes every operation as a vendor
// command; any other camera is driven through the standard V4L2 controls it
// reports (StandardControls), and an operation it has no control for answers
// false, so that the view can do it itself (digital zoom). Every control
// request, the query of the controls included, is made from a worker thread
// of the camera's own, in order, so that a slow camera never holds up the
// caller; a held zoom or focus is repeated there until StopMotion. The
// levels (brightness, zoom and focus position) are read back there after
// every operation that moves them, so that GetLevel answers at once.
class UvcCamera final : public ICamera
{
public:
    // Control of the extension unit that takes the vendor commands.
    static constexpr uint8_t kCommandSelector = 4;
    using Payload = std::array<uint8_t, 4>;
    // The five writes that make up one vendor command, in order.
    static std::array<Payload, 5> CommandPayloads(uint8_t nCode);

    // Takes over the end of a camera released while a control request is
    // under way: runs fnEnd (which waits for that request, then ends the
    // camera, device and all) later on a thread of its own, and joins that
    // thread. False when it cannot; the release then waits for the request.
    using Retirer = std::function<bool(std::function<void()> fnEnd)>;

    // Without fnRetire a release waits for the control request under way.
    explicit UvcCamera(std::unique_ptr<ICaptureDevice> pDevice, Retirer fnRetire = nullptr);
    // A camera opened on the device with format nFormatIndex, or null (the
    // camera is released again when opening fails; *pError then says why).
    static ICamera* Create(std::unique_ptr<ICaptureDevice> pDevice, unsigned int nFormatIndex,
                           CameraError* pError = nullptr, Retirer fnRetire = nullptr);

    // Chooses format nFormatIndex (entry 0 when out of range) and starts
    // streaming; when the USB bus has no bandwidth left for it, the smaller
    // formats are tried, largest first. Fails when the device offers no MJPEG
    // format or cannot stream, and on a second call. Called once, right after
    // construction.
    CameraError Open(unsigned int nFormatIndex);
    // Sends one vendor command on the caller's thread; true when all five
    // writes succeeded. The camera operations queue theirs instead.
    bool SendCommand(uint8_t nCode);
    // Waits until every queued command has been written (tests, --grab); a
    // held zoom or focus that is still repeating does not count.
    bool WaitCommandsSent(int nTimeoutMs);
    // Whether a held zoom or focus is being repeated on the worker.
    bool IsRepeatingMotion() { return m_commands.IsRepeating(); }
    // Time between the repeats of a held zoom or focus step (tests lengthen
    // it to see exactly the writes of a press).
    void SetRepeatIntervalMs(int nMs) { m_nRepeatIntervalMs = nMs; }

    const std::vector<CaptureFormat>& Formats() const { return m_vecFormats; }
    // The format streaming was started with (zero before Open).
    int FormatWidth() const { return m_nWidth; }
    int FormatHeight() const { return m_nHeight; }
    int64_t FormatInterval() const { return m_llInterval; }
    // Samples handed to the decoder so far (a sample is decoded only once).
    int DecodedSamples() const { return m_nDecodes.load(); }

    // ICamera
    bool LockFrame(unsigned char** ppBuffer, int* pnSize, int* pnWidth, int* pnHeight) override;
    void UnlockFrame() override;
    bool IsOpen() override;
    // Ends the camera on the caller's thread when no control job is under
    // way. Otherwise the retirer, when there is one, takes over and this
    // returns at once: the stream is stopped on its thread, and the device
    // closed once the request has ended. No notification follows either way.
    void Release() override;
    bool AutoFocus() override;
    bool LampOn() override;
    bool LampOff() override;
    bool ZoomIn() override;
    bool ZoomOut() override;
    bool Brighten() override;
    bool Darken() override;
    bool FocusFar() override;
    bool FocusNear() override;
    bool Rotate() override;
    bool Mirror() override;
    bool Negative() override;
    bool BlackWhite() override;
    bool SpareCommand() override;
    bool Freeze() override;
    bool Mosaic() override;
    bool StopMotion() override;
    int64_t GetFrameTime() override;
    bool IsLost() override;
    bool OffersEffect(CameraEffect eEffect) override;
    bool GetLevel(CameraLevel eLevel, int32_t* pnValue) override;
    bool SetLevel(CameraLevel eLevel, int32_t nValue) override;
    uint64_t FrameGeneration() override;
    void SetFrameNotify(std::function<void()> fnNotify) override;
    void SetViewSize(int nWidth, int nHeight) override;
    void SetPicturesWanted(bool bWanted) override { m_bPicturesWanted = bWanted; }
    bool GetLockedSample(const uint8_t** ppData, size_t* pnLength, int* pnFullWidth, int* pnFullHeight) override;

private:
    ~UvcCamera();
    void Stop();
    // The order in which formats are tried for entry k: k, then the entries
    // with fewer pixels, largest first.
    std::vector<size_t> FormatsToTry(size_t nChosen) const;
    // Device thread.
    void OnSample(const CaptureSample& sample);
    void OnLost();
    void Notify();
    // Queues a vendor command; false when the camera takes none.
    bool PostVendor(uint8_t nCode);
    // Queues the vendor command, or the operation on the standard controls.
    bool Operate(uint8_t nVendorCode, StandardControls::Operation eOperation);
    // Queues the operation on the standard controls; false when the camera
    // is known to have no control for it.
    bool OperateStandard(StandardControls::Operation eOperation);
    // Worker thread: the standard controls.
    void QueryControls();
    void RunOperation(StandardControls::Operation eOperation);
    bool RepeatMotion();
    void RunSteps(const std::vector<StandardControls::Step>& vecSteps);
    // Reads the level's control again; notifies when its value changed.
    void ReadLevel(CameraLevel eLevel);
    void ReadLevelsMovedBy(StandardControls::Operation eOperation);

    struct Picture
    {
        // Holds the BGRA picture of a Motion-JPEG sample; a failed decode is
        // never shown (the other picture is), so one buffer is enough.
        MjpegDecoder decoder {MjpegDecoder::Engine::TurboJpegFirst, MjpegDecoder::Buffering::Single};
        RawPictureConverter raw; // ... or of a YUYV or NV12 one
        bool bRaw = false;       // which of the two holds it
        // The sample, kept while the decoder holds a smaller picture than it.
        std::vector<uint8_t> vecSample;
        bool bScaled = false;
        uint64_t nGeneration = 0; // 0: nothing to show
        int64_t llTimestampUs = 0;
        bool bWriting = false;
    };

    std::unique_ptr<ICaptureDevice> m_pDevice;
    Retirer m_fnRetire;
    std::vector<CaptureFormat> m_vecFormats;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int64_t m_llInterval = 0;
    bool m_bOpened = false;
    bool m_bRunning = false;
    CaptureFormat::Pixels m_ePixels = CaptureFormat::Pixels::Mjpeg; // of the format streaming
    bool m_bNegativeToggle = true;
    bool m_bVendor = false; // set by Open before any job is queued

    // Worker thread only: the standard controls and the ones that failed.
    StandardControls m_controls;
    std::set<uint32_t> m_failedControls;
    // What the standard controls offer, one bit per operation, once known.
    std::atomic<bool> m_bControlsKnown {false};
    std::atomic<uint32_t> m_nOffered {0};
    std::atomic<int> m_nRepeatIntervalMs {StandardControls::kRepeatIntervalMs};
    // The levels as last read, by CameraLevel; kNoLevel: unknown or none.
    static constexpr int64_t kNoLevel = INT64_MIN;
    std::atomic<int64_t> m_llLevels[kCameraLevelCount] {kNoLevel, kNoLevel, kNoLevel};

    std::mutex m_pictureMutex; // guards the pictures' state and m_nLocked
    Picture m_pictures[2];
    int m_nLocked = -1; // picture the reader holds
    uint64_t m_nLastGeneration = 0;
    int64_t m_llLockedTime = 0; // capture time of the picture locked
    std::atomic<uint64_t> m_nGeneration {0};
    // The viewer's smallest picture, both sides in one value (width high).
    std::atomic<uint64_t> m_nViewSize {0};
    std::atomic<bool> m_bPicturesWanted {true};
    std::atomic<int> m_nDecodes {0};
    std::atomic<bool> m_bLost {false};
    std::atomic<bool> m_bStopping {false};

    std::mutex m_notifyMutex;
    std::function<void()> m_fnNotify;

    CameraCommandQueue m_commands; // declared last: stopped first
};
