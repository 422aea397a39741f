// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/OneCameraRoom.h"

#include "support/ScriptedCamera.h"

#include <QDir>
#include <QSettings>

// Sets up a settings store, a temporary save folder and one scripted camera that work together.
// The factory lambda copies the size and colour, so it does not depend on the constructor's
// references.
OneCameraRoom::OneCameraRoom(const QSize& szPicture, QRgb rgbPicture)
{
    Settings()->setValue(QStringLiteral("Setting/SavePath"), m_saveDir.path());
    m_mgr.SetFactory([szPicture, rgbPicture](unsigned int) {
        auto* pCamera = new ScriptedCamera(QStringLiteral("Cam"));
        pCamera->SetFrame(szPicture.width(), szPicture.height(), rgbPicture);
        return pCamera;
    });
    m_mgr.AddDevice("Cam");
}

QString OneCameraRoom::SnapshotDir() const
{
    return m_saveDir.path() + QStringLiteral("/Screenshot");
}

QStringList OneCameraRoom::Snapshots() const
{
    // A folder that does not exist yet gives an empty list.
    return QDir(SnapshotDir()).entryList(QDir::Files, QDir::Time);
}
