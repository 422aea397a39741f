// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "timelapse/IPictureSource.h"

#include <QByteArray>

class ICamera;
class IDeviceMgr;

// Pictures from one camera of the device list, opened by its name. A camera
// that was unplugged is released, and opened again once a camera of that
// name is back in the list.
class CameraPictureSource : public IPictureSource
{
public:
    CameraPictureSource(IDeviceMgr& mgr, const QByteArray& baName);
    ~CameraPictureSource() override;
    CameraPictureSource(const CameraPictureSource&) = delete;
    CameraPictureSource& operator=(const CameraPictureSource&) = delete;

    bool Grab(QImage* pPicture) override;
    // Opens the camera when it is not open; true when it is open.
    bool Open();
    bool IsOpen() const { return m_pCamera != nullptr; }

private:
    IDeviceMgr& m_mgr;
    QByteArray m_baName;
    ICamera* m_pCamera = nullptr;
    bool m_bListed = true; // the list was read since the camera was lost
};
