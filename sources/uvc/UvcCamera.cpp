#include "sources/uvc/UvcCamera.h"

#include "sources/uvc/VendorCode.h"


std::array<UvcCamera::Payload, 5> UvcCamera::CommandPayloads(uint8_t nCode)
{
    return {{{0x20, 0x46, 0xB4, nCode},
             {0x20, 0x38, 0xB4, 0x02},
             {0x20, 0x40, 0xB4, 0x00},
             {0x20, 0x41, 0xB4, 0x00},
             {0x20, 0x44, 0xB4, 0x01}}};
}

UvcCamera::UvcCamera(std::unique_ptr<ICaptureDevice> pDevice)
    : m_pDevice(std::move(pDevice))
{
}

ICamera* UvcCamera::Create(std::unique_ptr<ICaptureDevice> pDevice, unsigned int nFormatIndex)
{
    if (!pDevice)
        return nullptr;
    UvcCamera* pCamera = new UvcCamera(std::move(pDevice));
    if (!pCamera->Open(nFormatIndex)) {
        pCamera->Release();
        return nullptr;
    }
    return pCamera;
}

UvcCamera::~UvcCamera()
{
    Stop();
}

bool UvcCamera::Open(unsigned int nFormatIndex)
{
    if (m_bOpened || !m_pDevice)
        return false;
    m_bOpened = true;
    m_vecFormats = m_pDevice->Formats();
    if (m_vecFormats.empty())
        return false; // no format this camera could show
    const CaptureFormat& chosen = m_vecFormats[nFormatIndex < m_vecFormats.size() ? nFormatIndex : 0];
    m_nWidth = chosen.nWidth;
    m_nHeight = chosen.nHeight;
    m_llInterval = chosen.llFrameInterval;
    m_ePixels = chosen.ePixels;
    SampleSlots* pSlots = &m_slots;
    if (!m_pDevice->Start(chosen, [pSlots](const uint8_t* pData, size_t nLength) { pSlots->Store(pData, nLength); })) {
        m_nWidth = m_nHeight = 0;
        return false;
    }
    m_bRunning = true;
    SendCommand(kVendorAutoFocus1);
    SendCommand(kVendorAutoFocus2);
    return true;
}

void UvcCamera::Stop()
{
    m_bRunning = false;
    if (m_pDevice)
        m_pDevice->Stop(); // joins the capture thread: no Store() after this
    m_slots.Clear();
    m_nWidth = m_nHeight = 0;
}

bool UvcCamera::SendCommand(uint8_t nCode)
{
    if (!m_pDevice)
        return false;
    for (const Payload& payload : CommandPayloads(nCode)) {
        if (!m_pDevice->WriteExtensionControl(kCommandSelector, payload.data(), static_cast<uint16_t>(payload.size())))
            return false;
    }
    return true;
}

bool UvcCamera::LockFrame(unsigned char** ppBuffer, int* pnSize, int* pnWidth, int* pnHeight)
{
    // A sample that does not decode is passed over for a newer one when one
    // has arrived; otherwise the reader would be offered it again and again.
    for (int nAttempt = 0; nAttempt < 2; ++nAttempt) {
        const uint8_t* pData = nullptr;
        size_t nLength = 0;
        if (!m_slots.ReadSample(&pData, &nLength))
            return false;
        if (m_ePixels != CaptureFormat::Pixels::Mjpeg) {
            if (m_raw.Convert(pData, nLength, m_ePixels, m_nWidth, m_nHeight)) {
                *ppBuffer = m_raw.Buffer();
                *pnSize = m_raw.Capacity();
                *pnWidth = m_raw.Width();
                *pnHeight = m_raw.Height();
                return true;
            }
        } else if (m_decoder.Decode(pData, nLength)) {
            *ppBuffer = m_decoder.Buffer();
            *pnSize = m_decoder.Capacity();
            // The size of the picture actually in the buffer, which a camera
            // may send at another size than the format asked for.
            *pnWidth = m_decoder.Width();
            *pnHeight = m_decoder.Height();
            return true;
        }
        if (!m_slots.Advance())
            return false;
    }
    return false;
}

void UvcCamera::UnlockFrame()
{
    m_slots.Advance();
}

bool UvcCamera::IsOpen()
{
    return m_bRunning;
}

void UvcCamera::Release()
{
    delete this;
}

bool UvcCamera::AutoFocus()
{
    SendCommand(kVendorAutoFocus1);
    SendCommand(kVendorAutoFocus2);
    return true;
}

bool UvcCamera::LampOn() { SendCommand(kVendorLampOn); return true; }
bool UvcCamera::LampOff() { SendCommand(kVendorLampOff); return true; }
bool UvcCamera::ZoomIn() { SendCommand(kVendorZoomIn); return true; }
bool UvcCamera::ZoomOut() { SendCommand(kVendorZoomOut); return true; }
bool UvcCamera::Brighten() { SendCommand(kVendorBrighten); return true; }
bool UvcCamera::Darken() { SendCommand(kVendorDarken); return true; }
bool UvcCamera::FocusFar() { SendCommand(kVendorFocusFar); return true; }
bool UvcCamera::FocusNear() { SendCommand(kVendorFocusNear); return true; }
bool UvcCamera::Rotate() { return false; }
bool UvcCamera::Mirror() { return false; }

bool UvcCamera::Negative()
{
    SendCommand(m_bNegativeToggle ? kVendorNegativeOn : kVendorNegativeOff);
    m_bNegativeToggle = !m_bNegativeToggle;
    return true;
}

bool UvcCamera::BlackWhite() { SendCommand(kVendorBlackWhite); return true; }
bool UvcCamera::SpareCommand() { SendCommand(kVendorSpare); return true; }
bool UvcCamera::Freeze() { return false; }
bool UvcCamera::Mosaic() { return false; }
bool UvcCamera::StopMotion() { SendCommand(kVendorStopMotion); return true; }
