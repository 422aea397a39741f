#pragma once

#include "sources/ICamera.h"
#include "sources/uvc/CaptureFormat.h"
#include "sources/uvc/ICaptureDevice.h"
#include "sources/uvc/MjpegDecoder.h"
#include "sources/uvc/RawPictureConverter.h"
#include "sources/uvc/SampleSlots.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A USB document camera: MJPEG samples from a capture device, the newest kept
// in two sample slots, decoded to BGRA on the reader's thread inside
// LockFrame; every control is a vendor command written to the camera's
// extension unit.
class UvcCamera final : public ICamera
{
public:
    // Control of the extension unit that takes the vendor commands.
    static constexpr uint8_t kCommandSelector = 4;
    using Payload = std::array<uint8_t, 4>;
    // The five writes that make up one vendor command, in order.
    static std::array<Payload, 5> CommandPayloads(uint8_t nCode);

    explicit UvcCamera(std::unique_ptr<ICaptureDevice> pDevice);
    // A camera opened on the device with format nFormatIndex, or null (the
    // camera is released again when opening fails).
    static ICamera* Create(std::unique_ptr<ICaptureDevice> pDevice, unsigned int nFormatIndex);

    // Chooses format nFormatIndex (entry 0 when out of range) and starts
    // streaming. Fails when the device offers no format or cannot stream,
    // and on a second call. Called once, right after construction.
    bool Open(unsigned int nFormatIndex);
    // Sends one vendor command; true when all five writes succeeded.
    bool SendCommand(uint8_t nCode);

    const std::vector<CaptureFormat>& Formats() const { return m_vecFormats; }
    // The format streaming was started with (zero before Open).
    int FormatWidth() const { return m_nWidth; }
    int FormatHeight() const { return m_nHeight; }
    int64_t FormatInterval() const { return m_llInterval; }

    // ICamera
    bool LockFrame(unsigned char** ppBuffer, int* pnSize, int* pnWidth, int* pnHeight) override;
    void UnlockFrame() override;
    bool IsOpen() override;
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

private:
    ~UvcCamera();
    void Stop();

    std::unique_ptr<ICaptureDevice> m_pDevice;
    std::vector<CaptureFormat> m_vecFormats;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int64_t m_llInterval = 0;
    SampleSlots m_slots;
    bool m_bOpened = false;
    bool m_bRunning = false;
    CaptureFormat::Pixels m_ePixels = CaptureFormat::Pixels::Mjpeg;
    MjpegDecoder m_decoder;
    RawPictureConverter m_raw; // YUYV and NV12 samples
    bool m_bNegativeToggle = true;
};
