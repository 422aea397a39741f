// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/IDeviceMgr.h"

#include <QByteArray>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class ScriptedCamera;

// An IDeviceMgr for tests: a list of device names the test sets; CreateCamera
// builds a new ScriptedCamera for the entry (through a factory the test may
// replace, e.g. to give it a picture or supported commands) unless the entry
// is marked as failing to open. It keeps every camera it created, so a test
// can inspect a camera after the code under test released it, and logs the
// calls it received.
class ScriptedDeviceMgr : public IDeviceMgr
{
public:
    using Factory = std::function<ScriptedCamera*(unsigned int nIndex)>;

    ScriptedDeviceMgr();
    virtual ~ScriptedDeviceMgr();

    // Appends a device; returns its index.
    int AddDevice(const QByteArray& baName, bool bOpens = true);
    void SetOpens(int nIndex, bool bOpens);
    // Makes entry nIndex fail to open with this reason (None: it opens).
    void SetOpenError(int nIndex, CameraError eError);
    // The identity GetIdentity reports for entry nIndex (none by default).
    void SetIdentity(int nIndex, const std::string& strIdentity);
    // Takes entry nIndex off the list (an unplugged camera).
    void RemoveDevice(int nIndex);
    void SetFactory(Factory factory);
    void Clear();

    struct CreateCall
    {
        unsigned int nIndex;
        int nFormatIndex;
    };
    const QVector<CreateCall>& CreateCalls() const { return m_createCalls; }
    const QVector<QByteArray>& FindCalls() const { return m_findCalls; }
    int RefreshCalls() const { return m_nRefreshCalls; }
    // Every camera CreateCamera returned, oldest first.
    const std::vector<std::unique_ptr<ScriptedCamera>>& Cameras() const { return m_cameras; }
    ScriptedCamera* LastCamera() const;

    void Refresh() override;
    int GetCount() override;
    const char* GetName(unsigned int nIndex) override;
    int Find(const char* pszName) override;
    std::string GetIdentity(unsigned int nIndex) override;
    ICamera* CreateCamera(unsigned int nIndex, int nFormatIndex) override;
    CameraError LastOpenError() override { return m_eLastOpenError; }
    std::vector<CaptureFormat> GetFormats(unsigned int nIndex) override;
    // The formats GetFormats reports for a device (none by default).
    void SetFormats(int nIndex, std::vector<CaptureFormat> vecFormats);

private:
    struct Device
    {
        QByteArray baName;
        CameraError eOpenError;
        std::vector<CaptureFormat> vecFormats;
        std::string strIdentity;
    };
    QVector<Device> m_devices;
    Factory m_factory;
    QVector<CreateCall> m_createCalls;
    QVector<QByteArray> m_findCalls;
    int m_nRefreshCalls = 0;
    CameraError m_eLastOpenError = CameraError::None;
    std::vector<std::unique_ptr<ScriptedCamera>> m_cameras;
};
