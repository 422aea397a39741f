// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/CameraError.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>

class CameraOpener;
class DeviceWatcher;
class ICamera;
class IDeviceMgr;
class QSettings;
class QTimer;

// The view's camera: opens the camera the user chose (or the first one that
// opens), tells when the camera has something new, notices its loss and
// opens it again when it is back. Says in a message why there is no picture.
// GUI thread only; the camera's own thread only posts to it.
class CameraSession : public QObject
{
    Q_OBJECT
public:
    // How often the session looks for its lost camera in the device list.
    static constexpr int kReopenIntervalMs = 1000;

    // pDeviceMgr lists and opens the cameras (null: there are none);
    // pSettings holds the picture size chosen for each camera.
    CameraSession(IDeviceMgr* pDeviceMgr, QSettings* pSettings, QObject* parent = nullptr);
    ~CameraSession() override;

    // What entry nIndex's own settings are kept under: its USB identity
    // (IDeviceMgr::GetIdentity) when it has one, else its name (empty when
    // out of range).
    static QByteArray KeyOf(IDeviceMgr& deviceMgr, unsigned int nIndex);

    ICamera* Camera() const { return m_pCamera; }
    // Name of the camera shown or waited for (empty: none chosen).
    const QByteArray& CameraName() const { return m_baCameraName; }
    // What the open camera's own settings are kept under (KeyOf).
    const QByteArray& CameraKey() const { return m_baCameraKey; }
    IDeviceMgr* DeviceMgr() const { return m_pDeviceMgr; }
    // What the open camera offers for the negative and black-and-white buttons.
    bool IsNegativeOffered() const { return m_bNegativeOffered; }
    bool IsBlackWhiteOffered() const { return m_bBlackWhiteOffered; }

    // The camera for the start: baName when it is listed, otherwise the
    // first one that opens; when none does, the first one's reason is shown
    // and the session waits for a camera.
    void OpenStartup(const QByteArray& baName);
    // Opens entry nIndex as the camera; on failure says why and waits for it.
    // True when it opened.
    bool Open(int nIndex);
    // Ends the camera: no more notifications, then Release.
    void Release();
    // The camera is gone: release it, say so, wait for it to come back.
    // False when there is no lost camera.
    bool DropIfLost();
    // Cameras came or went: scans the devices again and reopens the camera
    // the session waits for when it is back.
    void OnDevicesChanged();

signals:
    // The message to show over the picture area (empty: none).
    void MessageChanged(const QString& strText);
    // The camera has a new picture (or something else to tell).
    void CameraNotified();
    // The camera waited for was opened again.
    void Reopened();
    // A camera was opened (at the start, by a switch, or again after a
    // loss); baKey is its CameraKey().
    void Opened(const QByteArray& baKey);
    // The camera was ended; the next one starts its pictures afresh.
    void Released();
    // What the open camera offers for the negative and black-and-white
    // buttons changed (both false while no camera is open).
    void EffectsChanged(bool bNegative, bool bBlackWhite);

private:
    // Opens the first listed camera that opens; when entry 0 does not, why
    // (None when it opened or nothing is listed).
    CameraError OpenFirst();
    // Opens entry nIndex with the picture size stored for it.
    ICamera* Create(unsigned int nIndex);
    // The format index stored for entry nIndex.
    int FormatFor(unsigned int nIndex);
    // Takes pCamera (opened from entry nIndex) as the session's camera.
    void Adopt(ICamera* pCamera);
    // Opens entry nIndex again: on the worker when its opening can wait,
    // otherwise at once. True when it opened at once.
    bool Reopen(int nIndex);
    // The worker's open ended.
    void OnOpened(ICamera* pCamera, CameraError eError);
    // The entry of the camera waited for: the one with its key (a camera
    // without a USB identity has its name as key), by name only when no key
    // is known; -1 when it is not listed.
    int FindWaited();
    // Without a camera: open the one waited for if it is listed.
    void TryReopen();
    // Asks the camera what it offers and says so when that changed.
    void UpdateEffects();
    void OnNotify();

    IDeviceMgr* m_pDeviceMgr;
    QSettings* m_pSettings;
    ICamera* m_pCamera = nullptr;
    QByteArray m_baCameraName;
    QByteArray m_baCameraKey;
    DeviceWatcher* m_pDeviceWatcher;
    QTimer* m_pReopenTimer;
    CameraOpener* m_pOpener;
    QByteArray m_baOpening;    // name of the camera the worker opens
    QByteArray m_baOpeningKey; // and its key
    std::atomic<bool> m_bNotifyPending {false};
    bool m_bNegativeOffered = false;
    bool m_bBlackWhiteOffered = false;
};
