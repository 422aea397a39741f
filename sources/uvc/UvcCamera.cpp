#include "sources/uvc/UvcCamera.h"

#include "sources/CameraLog.h"
#include "sources/CaptureClock.h"
#include "sources/uvc/VendorCode.h"

#include <algorithm>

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
    , m_commands([this](uint8_t nCode) { return SendCommand(nCode); })
{
}

ICamera* UvcCamera::Create(std::unique_ptr<ICaptureDevice> pDevice, unsigned int nFormatIndex, CameraError* pError)
{
    CameraError eError = CameraError::Failed;
    UvcCamera* pCamera = nullptr;
    if (pDevice) {
        pCamera = new UvcCamera(std::move(pDevice));
        eError = pCamera->Open(nFormatIndex);
        if (eError != CameraError::None) {
            pCamera->Release();
            pCamera = nullptr;
        }
    }
    if (pError)
        *pError = eError;
    return pCamera;
}

UvcCamera::~UvcCamera()
{
    Stop();
}

std::vector<size_t> UvcCamera::FormatsToTry(size_t nChosen) const
{
    auto pixels = [this](size_t i) { return int64_t(m_vecFormats[i].nWidth) * m_vecFormats[i].nHeight; };
    std::vector<size_t> vecSmaller;
    for (size_t i = 0; i < m_vecFormats.size(); ++i) {
        if (pixels(i) < pixels(nChosen))
            vecSmaller.push_back(i);
    }
    std::stable_sort(vecSmaller.begin(), vecSmaller.end(),
                     [&](size_t a, size_t b) { return pixels(a) > pixels(b); });
    vecSmaller.insert(vecSmaller.begin(), nChosen);
    return vecSmaller;
}

CameraError UvcCamera::Open(unsigned int nFormatIndex)
{
    if (m_bOpened || !m_pDevice)
        return CameraError::Failed;
    m_bOpened = true;
    m_vecFormats = m_pDevice->Formats();
    if (m_vecFormats.empty())
        return CameraError::NoFormat; // nothing this camera could show
    const size_t nChosen = nFormatIndex < m_vecFormats.size() ? nFormatIndex : 0;
    CaptureSinks sinks;
    sinks.sample = [this](const CaptureSample& sample) { OnSample(sample); };
    sinks.lost = [this] { OnLost(); };
    CameraError eError = CameraError::Failed;
    for (size_t nIndex : FormatsToTry(nChosen)) {
        const CaptureFormat& format = m_vecFormats[nIndex];
        // Set before the first sample can arrive: the sink reads them.
        m_nWidth = format.nWidth;
        m_nHeight = format.nHeight;
        m_llInterval = format.llFrameInterval;
        m_ePixels = format.ePixels;
        eError = m_pDevice->Start(format, sinks);
        if (eError == CameraError::None)
            break;
        m_nWidth = m_nHeight = 0;
        // Only a lack of USB bandwidth can be cured by a smaller picture.
        if (eError != CameraError::NoBandwidth)
            return eError;
        qCInfo(lcCamera) << "no USB bandwidth for" << format.nWidth << "x" << format.nHeight
                         << ", trying a smaller format";
    }
    if (eError != CameraError::None)
        return eError;
    m_bRunning = true;
    m_commands.Post(kVendorAutoFocus1);
    m_commands.Post(kVendorAutoFocus2);
    return CameraError::None;
}

void UvcCamera::Stop()
{
    m_bStopping = true; // a command being sent ends after its current write
    m_commands.Stop();  // waits for that write, drops the commands not yet sent
    m_bRunning = false;
    if (m_pDevice)
        m_pDevice->Stop(); // joins the capture thread: no OnSample after this
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    m_fnNotify = nullptr;
}

bool UvcCamera::SendCommand(uint8_t nCode)
{
    if (!m_pDevice)
        return false;
    for (const Payload& payload : CommandPayloads(nCode)) {
        if (m_bStopping.load() || !m_pDevice->WriteExtensionControl(kCommandSelector, payload.data(), static_cast<uint16_t>(payload.size())))
            return false;
    }
    return true;
}

bool UvcCamera::WaitCommandsSent(int nTimeoutMs)
{
    return m_commands.WaitIdle(nTimeoutMs);
}

void UvcCamera::OnSample(const CaptureSample& sample)
{
    const bool bRaw = m_ePixels != CaptureFormat::Pixels::Mjpeg;
    int nTarget;
    {
        // Decode into the picture the reader does not hold, the older one
        // when it holds none: the newest finished picture stays lockable.
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        if (m_nLocked >= 0)
            nTarget = 1 - m_nLocked;
        else
            nTarget = m_pictures[0].nGeneration <= m_pictures[1].nGeneration ? 0 : 1;
        m_pictures[nTarget].bWriting = true;
    }
    Picture& picture = m_pictures[nTarget];
    ++m_nDecodes;
    const bool bDecoded = bRaw ? picture.raw.Convert(sample.pData, sample.nLength, m_ePixels, m_nWidth, m_nHeight)
                               : picture.decoder.Decode(sample.pData, sample.nLength);
    if (!bDecoded)
        qCDebug(lcCamera) << "dropped a damaged sample," << sample.nLength << "bytes";
    {
        std::lock_guard<std::mutex> lock(m_pictureMutex);
        picture.bWriting = false;
        if (bDecoded) {
            picture.bRaw = bRaw;
            picture.nGeneration = ++m_nLastGeneration;
            picture.llTimestampUs = sample.llTimestampUs;
            m_nGeneration = picture.nGeneration;
        } else {
            picture.nGeneration = 0; // whatever the decoder left there is not shown
        }
    }
    if (bDecoded)
        Notify();
}

void UvcCamera::OnLost()
{
    m_bLost = true;
    Notify();
}

void UvcCamera::Notify()
{
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    if (m_fnNotify)
        m_fnNotify();
}

bool UvcCamera::LockFrame(unsigned char** ppBuffer, int* pnSize, int* pnWidth, int* pnHeight)
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    int nNewest = -1;
    for (int i = 0; i < 2; ++i) {
        const Picture& p = m_pictures[i];
        if (!p.bWriting && p.nGeneration > 0 && (nNewest < 0 || p.nGeneration > m_pictures[nNewest].nGeneration))
            nNewest = i;
    }
    if (nNewest < 0)
        return false;
    const Picture& picture = m_pictures[nNewest];
    m_nLocked = nNewest;
    m_llLockedTime = picture.llTimestampUs;
    if (picture.bRaw) {
        *ppBuffer = picture.raw.Buffer();
        *pnSize = picture.raw.Capacity();
        *pnWidth = picture.raw.Width();
        *pnHeight = picture.raw.Height();
    } else {
        *ppBuffer = picture.decoder.Buffer();
        *pnSize = picture.decoder.Capacity();
        // The size of the picture actually in the buffer, which a camera may
        // send at another size than the format asked for.
        *pnWidth = picture.decoder.Width();
        *pnHeight = picture.decoder.Height();
    }
    return true;
}

void UvcCamera::UnlockFrame()
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    m_nLocked = -1;
}

bool UvcCamera::IsOpen()
{
    return m_bRunning;
}

void UvcCamera::Release()
{
    delete this;
}

int64_t UvcCamera::GetFrameTime()
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    return m_nLocked >= 0 ? m_llLockedTime : CaptureClock::kNoTime;
}

bool UvcCamera::IsLost()
{
    return m_bLost.load();
}

uint64_t UvcCamera::FrameGeneration()
{
    return m_nGeneration.load();
}

void UvcCamera::SetFrameNotify(std::function<void()> fnNotify)
{
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    m_fnNotify = std::move(fnNotify);
}

bool UvcCamera::AutoFocus()
{
    m_commands.Post(kVendorAutoFocus1);
    m_commands.Post(kVendorAutoFocus2);
    return true;
}

bool UvcCamera::LampOn() { m_commands.Post(kVendorLampOn); return true; }
bool UvcCamera::LampOff() { m_commands.Post(kVendorLampOff); return true; }
bool UvcCamera::ZoomIn() { m_commands.Post(kVendorZoomIn); return true; }
bool UvcCamera::ZoomOut() { m_commands.Post(kVendorZoomOut); return true; }
bool UvcCamera::Brighten() { m_commands.Post(kVendorBrighten); return true; }
bool UvcCamera::Darken() { m_commands.Post(kVendorDarken); return true; }
bool UvcCamera::FocusFar() { m_commands.Post(kVendorFocusFar); return true; }
bool UvcCamera::FocusNear() { m_commands.Post(kVendorFocusNear); return true; }
bool UvcCamera::Rotate() { return false; }
bool UvcCamera::Mirror() { return false; }

bool UvcCamera::Negative()
{
    m_commands.Post(m_bNegativeToggle ? kVendorNegativeOn : kVendorNegativeOff);
    m_bNegativeToggle = !m_bNegativeToggle;
    return true;
}

bool UvcCamera::BlackWhite() { m_commands.Post(kVendorBlackWhite); return true; }
bool UvcCamera::SpareCommand() { m_commands.Post(kVendorSpare); return true; }
bool UvcCamera::Freeze() { return false; }
bool UvcCamera::Mosaic() { return false; }
bool UvcCamera::StopMotion() { m_commands.Post(kVendorStopMotion); return true; }
