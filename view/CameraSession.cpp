// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/CameraSession.h"

#include "sources/CameraErrorText.h"
#include "sources/DeviceWatcher.h"
#include "sources/ICamera.h"
#include "sources/IDeviceMgr.h"
#include "view/CameraOpener.h"
#include "view/PictureSizeChoice.h"

#include <QTimer>

CameraSession::CameraSession(IDeviceMgr* pDeviceMgr, QSettings* pSettings, QObject* parent)
    : QObject(parent)
    , m_pDeviceMgr(pDeviceMgr)
    , m_pSettings(pSettings)
    , m_pDeviceWatcher(new DeviceWatcher(QStringLiteral("/dev"), this))
    , m_pReopenTimer(new QTimer(this))
    , m_pOpener(new CameraOpener(this))
{
    connect(m_pOpener, &CameraOpener::Opened, this, &CameraSession::OnOpened);
    connect(m_pDeviceWatcher, &DeviceWatcher::DevicesChanged, this, &CameraSession::OnDevicesChanged);
    m_pReopenTimer->setInterval(kReopenIntervalMs);
    connect(m_pReopenTimer, &QTimer::timeout, this, &CameraSession::TryReopen);
}

CameraSession::~CameraSession()
{
    m_pOpener->Cancel();
    Release();
}

void CameraSession::OpenStartup(const QByteArray& baName)
{
    if (!m_pDeviceMgr)
        return;
    const int nCount = m_pDeviceMgr->GetCount();
    const int nIndex = m_pDeviceMgr->Find(baName.constData());
    if (nIndex != -1) {
        Open(nIndex);
        return;
    }
    // Not here: the first one that opens (on a laptop the first node may be
    // one that no program can stream from). When none does, the first one's
    // reason is shown and the session waits for it.
    const CameraError eFirstError = OpenFirst();
    if (!m_pCamera && nCount != 0) {
        m_baCameraName = m_pDeviceMgr->GetName(0);
        m_baCameraKey = KeyOf(*m_pDeviceMgr, 0);
        emit MessageChanged(CameraErrorText::Window(eFirstError));
    } else if (nCount == 0) {
        // Nothing to show yet: say so, and take the first camera that comes.
        emit MessageChanged(CameraErrorText::NoCamera());
        m_pReopenTimer->start();
    }
}

CameraError CameraSession::OpenFirst()
{
    CameraError eFirstError = CameraError::None;
    for (int i = 0; i < m_pDeviceMgr->GetCount() && !m_pCamera; ++i) {
        if (!Open(i) && i == 0)
            eFirstError = m_pDeviceMgr->LastOpenError();
    }
    return eFirstError;
}

bool CameraSession::Open(int nIndex)
{
    m_pOpener->Cancel(); // the camera asked for now wins over one being reopened
    Release();
    if (!m_pDeviceMgr)
        return false;
    const char* pszName = m_pDeviceMgr->GetName(unsigned(nIndex));
    m_baCameraName = pszName ? QByteArray(pszName) : QByteArray();
    m_baCameraKey = KeyOf(*m_pDeviceMgr, unsigned(nIndex));
    ICamera* pCamera = Create(unsigned(nIndex));
    if (!pCamera) {
        const CameraError eError = m_pDeviceMgr->LastOpenError();
        emit MessageChanged(CameraErrorText::Window(eError));
        m_pReopenTimer->start(); // e.g. busy now: it may be free later
        // The camera just released still finishes a control request on the
        // device: the worker waits for it and opens the camera then.
        if (eError == CameraError::Closing)
            return Reopen(nIndex);
        return false;
    }
    Adopt(pCamera);
    return true;
}

void CameraSession::Adopt(ICamera* pCamera)
{
    m_pCamera = pCamera;
    m_pReopenTimer->stop();
    emit MessageChanged(QString());
    // Called on the camera's thread: only post an event, at most one at a time.
    m_pCamera->SetFrameNotify([this] {
        if (!m_bNotifyPending.exchange(true))
            QMetaObject::invokeMethod(this, &CameraSession::OnNotify, Qt::QueuedConnection);
    });
    UpdateEffects(); // known already, or notified when known
    emit Opened(m_baCameraKey);
}

int CameraSession::FindWaited()
{
    // Its key tells it from another camera of the same model and name.
    if (m_baCameraKey.isEmpty())
        return m_pDeviceMgr->Find(m_baCameraName.constData());
    for (int i = 0; i < m_pDeviceMgr->GetCount(); ++i) {
        if (KeyOf(*m_pDeviceMgr, unsigned(i)) == m_baCameraKey)
            return i;
    }
    return -1;
}

QByteArray CameraSession::KeyOf(IDeviceMgr& deviceMgr, unsigned int nIndex)
{
    const std::string strIdentity = deviceMgr.GetIdentity(nIndex);
    if (!strIdentity.empty())
        return QByteArray::fromStdString(strIdentity);
    const char* pszName = deviceMgr.GetName(nIndex);
    return pszName ? QByteArray(pszName) : QByteArray();
}

int CameraSession::FormatFor(unsigned int nIndex)
{
    // The picture size chosen for this camera in the settings dialog.
    const char* pszName = m_pDeviceMgr->GetName(nIndex);
    return pszName ? PictureSizeChoice::IndexFor(m_pSettings, QString::fromUtf8(KeyOf(*m_pDeviceMgr, nIndex)),
                                                 QString::fromUtf8(pszName), m_pDeviceMgr->GetFormats(nIndex))
                   : 0;
}

ICamera* CameraSession::Create(unsigned int nIndex)
{
    return m_pDeviceMgr->CreateCamera(nIndex, FormatFor(nIndex));
}

bool CameraSession::Reopen(int nIndex)
{
    CameraOpenJob job = m_pDeviceMgr->SlowOpenJob(unsigned(nIndex), FormatFor(unsigned(nIndex)));
    if (!job)
        return Open(nIndex);
    const char* pszName = m_pDeviceMgr->GetName(unsigned(nIndex));
    m_baOpening = pszName ? QByteArray(pszName) : QByteArray();
    m_baOpeningKey = KeyOf(*m_pDeviceMgr, unsigned(nIndex));
    m_pOpener->Start(std::move(job));
    return false;
}

void CameraSession::OnOpened(ICamera* pCamera, CameraError eError)
{
    if (!pCamera) {
        emit MessageChanged(CameraErrorText::Window(eError));
        return; // the reopen timer tries again
    }
    if (m_pCamera) { // another camera was opened meanwhile
        pCamera->Release();
        return;
    }
    m_baCameraName = m_baOpening;
    m_baCameraKey = m_baOpeningKey;
    Adopt(pCamera);
    emit Reopened();
}

void CameraSession::Release()
{
    if (!m_pCamera)
        return;
    m_pCamera->SetFrameNotify(nullptr); // no call into this session after this
    m_pCamera->Release();
    m_pCamera = nullptr;
    emit Released();
    UpdateEffects();
}

void CameraSession::UpdateEffects()
{
    const bool bNegative = m_pCamera && m_pCamera->OffersEffect(CameraEffect::Negative);
    const bool bBlackWhite = m_pCamera && m_pCamera->OffersEffect(CameraEffect::BlackWhite);
    if (bNegative == m_bNegativeOffered && bBlackWhite == m_bBlackWhiteOffered)
        return;
    m_bNegativeOffered = bNegative;
    m_bBlackWhiteOffered = bBlackWhite;
    emit EffectsChanged(bNegative, bBlackWhite);
}

void CameraSession::OnNotify()
{
    m_bNotifyPending = false;
    UpdateEffects();
    emit CameraNotified();
}

bool CameraSession::DropIfLost()
{
    if (!m_pCamera || !m_pCamera->IsLost())
        return false;
    // The last picture stays under the message, so the user sees what was there.
    Release();
    emit MessageChanged(CameraErrorText::Disconnected());
    m_pReopenTimer->start();
    return true;
}

void CameraSession::OnDevicesChanged()
{
    if (!m_pDeviceMgr)
        return;
    m_pDeviceMgr->Refresh();
    if (m_pCamera)
        return;
    TryReopen();
}

void CameraSession::TryReopen()
{
    if (m_pCamera || !m_pDeviceMgr || m_pOpener->IsBusy())
        return;
    // Without inotify the list is scanned here, still no more than once a second.
    if (!m_pDeviceWatcher->IsWatching())
        m_pDeviceMgr->Refresh();
    if (m_baCameraName.isEmpty()) {
        // No camera was ever chosen (none at start-up): the first that opens;
        // the phone, which inotify does not see, is found by this look too.
        for (int i = 0; i < m_pDeviceMgr->GetCount() && !m_pCamera && !m_pOpener->IsBusy(); ++i)
            Reopen(i);
        return;
    }
    const int nIndex = FindWaited();
    if (nIndex < 0)
        return; // not back yet; the phone list and inotify keep this current
    if (Reopen(nIndex))
        emit Reopened();
}
