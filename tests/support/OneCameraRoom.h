// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "support/ScopedSettings.h"
#include "support/ScriptedDeviceMgr.h"

#include <QColor>
#include <QStringList>
#include <QTemporaryDir>

class QSettings;

// What a view or window under test is given for snapshots of one camera: a
// fresh settings store whose save folder is a temporary folder, and a device
// list with one scripted camera, "Cam", that shows a plain picture.
class OneCameraRoom
{
public:
    OneCameraRoom(const QSize& szPicture, QRgb rgbPicture);

    QSettings* Settings() const { return m_settings.Settings(); }
    ScriptedDeviceMgr* DeviceMgr() { return &m_mgr; }
    QString SaveDir() const { return m_saveDir.path(); }
    QString SnapshotDir() const;
    // The snapshot files, newest first.
    QStringList Snapshots() const;

private:
    ScopedSettings m_settings;
    QTemporaryDir m_saveDir;
    ScriptedDeviceMgr m_mgr;
};
