// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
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

UvcCamera::UvcCamera(std::unique_ptr<ICaptureDevice> pDevice, Retirer fnRetire)
    : m_pDevice(std::move(pDevice))
    , m_fnRetire(std::move(fnRetire))
{
}

ICamera* UvcCamera::Create(std::unique_ptr<ICaptureDevice> pDevice, unsigned int nFormatIndex, CameraError* pError,
                           Retirer fnRetire)
{
    CameraError eError = CameraError::Failed;
    UvcCamera* pCamera = nullptr;
    if (pDevice) {
        pCamera = new UvcCamera(std::move(pDevice), std::move(fnRetire));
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
    std::stable_sort(vecSmaller.begin(), vecSmaller.end(), [&](size_t a, size_t b) { return pixels(a) > pixels(b); });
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
    m_bVendor = m_pDevice->HasExtensionUnit();
    if (m_bVendor) {
        PostVendor(kVendorAutoFocus1);
        PostVendor(kVendorAutoFocus2);
    } else {
        m_commands.Post([this] { QueryControls(); });
    }
    return CameraError::None;
}

void UvcCamera::Stop()
{
    m_bStopping = true; // a job under way ends after its current request
    m_bRunning = false;
    // The stream first: it does not wait for a stalled control request.
    if (m_pDevice)
        m_pDevice->Stop(); // joins the capture thread: no OnSample after this
    m_commands.Stop();     // waits for that request, drops the jobs not yet run
    std::lock_guard<std::mutex> lock(m_notifyMutex);
    m_fnNotify = nullptr;
}

bool UvcCamera::SendCommand(uint8_t nCode)
{
    if (!m_pDevice)
        return false;
    for (const Payload& payload : CommandPayloads(nCode)) {
        if (m_bStopping.load()
            || !m_pDevice->WriteExtensionControl(kCommandSelector, payload.data(),
                                                 static_cast<uint16_t>(payload.size())))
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
    if (!m_bPicturesWanted)
        return; // the viewer holds its picture still: nothing to decode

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
    const uint64_t nViewSize = m_nViewSize.load();
    const bool bDecoded = bRaw ? picture.raw.Convert(sample.pData, sample.nLength, m_ePixels, m_nWidth, m_nHeight)
                               : picture.decoder.DecodeToSize(sample.pData, sample.nLength, int(nViewSize >> 32),
                                                              int(nViewSize & 0xFFFFFFFFu));
    // Shrunk on either side (a picture decoded to the view's size may be
    // narrower only, or shorter only, when the view's shape is not quite
    // the camera's): the sample is kept for the full picture.
    picture.bScaled = bDecoded && !bRaw
                      && (picture.decoder.Width() < picture.decoder.FullWidth()
                          || picture.decoder.Height() < picture.decoder.FullHeight());
    if (picture.bScaled)
        picture.vecSample.assign(sample.pData, sample.pData + sample.nLength);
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

void UvcCamera::SetViewSize(int nWidth, int nHeight)
{
    m_nViewSize = nWidth > 0 && nHeight > 0 ? uint64_t(uint32_t(nWidth)) << 32 | uint32_t(nHeight) : 0;
}

bool UvcCamera::GetLockedSample(const uint8_t** ppData, size_t* pnLength, int* pnFullWidth, int* pnFullHeight)
{
    std::lock_guard<std::mutex> lock(m_pictureMutex);
    if (m_nLocked < 0 || !m_pictures[m_nLocked].bScaled)
        return false;
    const Picture& picture = m_pictures[m_nLocked];
    *ppData = picture.vecSample.data();
    *pnLength = picture.vecSample.size();
    *pnFullWidth = picture.decoder.FullWidth();
    *pnFullHeight = picture.decoder.FullHeight();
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
    // Nothing more is decoded or told, and a job under way ends after its
    // current control request.
    m_bStopping = true;
    m_bPicturesWanted = false;
    SetFrameNotify(nullptr);
    // That request can take seconds (uvcvideo waits up to 5 s for a stalled
    // camera): the retirer waits for it instead of the caller. Called from
    // this stack, as the camera may be gone before the call returns.
    const Retirer fnRetire = std::move(m_fnRetire);
    if (fnRetire && m_commands.Halt() && fnRetire([this] { delete this; }))
        return;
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

namespace {

using Operation = StandardControls::Operation;

uint32_t Bit(Operation eOperation)
{
    return 1u << unsigned(eOperation);
}

} // namespace

void UvcCamera::QueryControls()
{
    m_controls = StandardControls(m_pDevice->Controls());
    uint32_t nOffered = 0;
    for (Operation eOperation :
         {Operation::AutoFocus, Operation::ZoomIn, Operation::ZoomOut, Operation::FocusFar, Operation::FocusNear,
          Operation::Brighten, Operation::Darken, Operation::Negative, Operation::BlackWhite, Operation::StopMotion}) {
        if (m_controls.Supports(eOperation))
            nOffered |= Bit(eOperation);
    }
    m_nOffered = nOffered;
    // The values read with the query; a level the camera cannot set stays unknown.
    for (CameraLevel eLevel : kCameraLevels) {
        if (m_controls.SupportsLevel(eLevel))
            m_llLevels[int(eLevel)] = m_controls.Find(StandardControls::ControlOf(eLevel))->llValue;
    }
    m_bControlsKnown = true;
    qCDebug(lcCamera) << "standard controls, operations offered:" << Qt::hex << nOffered;
    Notify();
}

bool UvcCamera::PostVendor(uint8_t nCode)
{
    if (!m_bVendor)
        return false;
    m_commands.Post([this, nCode] { SendCommand(nCode); });
    return true;
}

bool UvcCamera::Operate(uint8_t nVendorCode, Operation eOperation)
{
    return m_bVendor ? PostVendor(nVendorCode) : OperateStandard(eOperation);
}

bool UvcCamera::OperateStandard(Operation eOperation)
{
    // Before the controls are known the job finds out on the worker; the
    // caller is told the camera takes it, so that nothing is done twice.
    if (m_bControlsKnown && !(m_nOffered & Bit(eOperation)))
        return false;
    m_commands.Post([this, eOperation] { RunOperation(eOperation); });
    return true;
}

void UvcCamera::RunOperation(Operation eOperation)
{
    RunSteps(m_controls.Begin(eOperation));
    ReadLevelsMovedBy(eOperation);
    // Position steps go on while the button is held; a motion the camera
    // runs itself needs no repeat.
    if (m_controls.IsHeld() && !m_controls.Repeat().empty())
        m_commands.Repeat([this] { return RepeatMotion(); }, m_nRepeatIntervalMs);
}

bool UvcCamera::RepeatMotion()
{
    if (!m_controls.IsHeld())
        return false; // let go (StopMotion), or a write failed
    RunSteps(m_controls.Repeat());
    return m_controls.IsHeld();
}

void UvcCamera::RunSteps(const std::vector<StandardControls::Step>& vecSteps)
{
    ICaptureDevice* pDevice = m_pDevice.get();
    const uint32_t nFailed = m_controls.Run(
        vecSteps,
        [this, pDevice](uint32_t nId, int32_t* pnValue) { return !m_bStopping && pDevice->ReadControl(nId, pnValue); },
        [this, pDevice](uint32_t nId, int32_t nValue) { return !m_bStopping && pDevice->WriteControl(nId, nValue); });
    if (nFailed == 0 || m_bStopping)
        return;
    // The camera keeps the value it had; said once for each control.
    if (m_failedControls.insert(nFailed).second)
        qCWarning(lcCamera) << "the camera did not take control" << Qt::hex << Qt::showbase << nFailed
                            << ": left as it was";
}

void UvcCamera::ReadLevel(CameraLevel eLevel)
{
    int32_t nValue = 0;
    if (m_bStopping || !m_controls.SupportsLevel(eLevel)
        || !m_pDevice->ReadControl(StandardControls::ControlOf(eLevel), &nValue))
        return;
    if (m_llLevels[int(eLevel)].exchange(nValue) != nValue)
        Notify();
}

void UvcCamera::ReadLevelsMovedBy(Operation eOperation)
{
    switch (eOperation) {
    case Operation::Brighten:
    case Operation::Darken:
        ReadLevel(CameraLevel::Brightness);
        break;
    case Operation::ZoomIn:
    case Operation::ZoomOut:
        ReadLevel(CameraLevel::Zoom);
        break;
    case Operation::FocusFar:
    case Operation::FocusNear:
        ReadLevel(CameraLevel::Focus);
        break;
    case Operation::StopMotion: // where a held zoom or focus ended
        ReadLevel(CameraLevel::Zoom);
        ReadLevel(CameraLevel::Focus);
        break;
    default:
        break;
    }
}

bool UvcCamera::GetLevel(CameraLevel eLevel, int32_t* pnValue)
{
    const int64_t llValue = m_llLevels[int(eLevel)].load();
    if (llValue == kNoLevel)
        return false;
    *pnValue = int32_t(llValue);
    return true;
}

bool UvcCamera::SetLevel(CameraLevel eLevel, int32_t nValue)
{
    // A vendor camera moves its levels by vendor steps only.
    if (m_bVendor)
        return false;
    // Before the controls are known the job finds out on the worker.
    if (m_bControlsKnown && m_llLevels[int(eLevel)].load() == kNoLevel)
        return false;
    m_commands.Post([this, eLevel, nValue] {
        RunSteps(m_controls.SetLevel(eLevel, nValue));
        ReadLevel(eLevel);
    });
    return true;
}

bool UvcCamera::OffersEffect(CameraEffect eEffect)
{
    if (m_bVendor || !m_bControlsKnown)
        return false;
    return m_nOffered & Bit(eEffect == CameraEffect::Negative ? Operation::Negative : Operation::BlackWhite);
}

bool UvcCamera::AutoFocus()
{
    if (!m_bVendor)
        return OperateStandard(Operation::AutoFocus);
    PostVendor(kVendorAutoFocus1);
    return PostVendor(kVendorAutoFocus2);
}

bool UvcCamera::LampOn()
{
    return PostVendor(kVendorLampOn);
}
bool UvcCamera::LampOff()
{
    return PostVendor(kVendorLampOff);
}
bool UvcCamera::ZoomIn()
{
    return Operate(kVendorZoomIn, Operation::ZoomIn);
}
bool UvcCamera::ZoomOut()
{
    return Operate(kVendorZoomOut, Operation::ZoomOut);
}
bool UvcCamera::Brighten()
{
    return Operate(kVendorBrighten, Operation::Brighten);
}
bool UvcCamera::Darken()
{
    return Operate(kVendorDarken, Operation::Darken);
}
bool UvcCamera::FocusFar()
{
    return Operate(kVendorFocusFar, Operation::FocusFar);
}
bool UvcCamera::FocusNear()
{
    return Operate(kVendorFocusNear, Operation::FocusNear);
}
bool UvcCamera::Rotate()
{
    return false;
}
bool UvcCamera::Mirror()
{
    return false;
}

bool UvcCamera::Negative()
{
    if (!m_bVendor)
        return OperateStandard(Operation::Negative);
    const uint8_t nCode = m_bNegativeToggle ? kVendorNegativeOn : kVendorNegativeOff;
    m_bNegativeToggle = !m_bNegativeToggle;
    return PostVendor(nCode);
}

bool UvcCamera::BlackWhite()
{
    return Operate(kVendorBlackWhite, Operation::BlackWhite);
}
bool UvcCamera::SpareCommand()
{
    return PostVendor(kVendorSpare);
}
bool UvcCamera::Freeze()
{
    return false;
}
bool UvcCamera::Mosaic()
{
    return false;
}
bool UvcCamera::StopMotion()
{
    return Operate(kVendorStopMotion, Operation::StopMotion);
}
