// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>

class QImage;

class CommandLine;
class IDeviceMgr;

// The command-line jobs that need the device manager but no window:
// --list-devices, the check of --device NAME, and --grab FILE (and the
// camera's picture for --scan).
class DeviceCommands
{
public:
    static constexpr int kGrabTimeoutMs = 10000;

    explicit DeviceCommands(IDeviceMgr& mgr);

    // The options ask for a job that runs without a window.
    static bool IsWindowless(const CommandLine& cmd);

    // Runs --list-devices and/or --grab; returns the process exit code.
    int Run(const CommandLine& cmd, std::FILE* pOut, std::FILE* pErr);

    // "index<TAB>name", one camera a line.
    QString ListText();
    // Index of the camera named by --device (its name, or else its index in
    // the list); -1 with a message when there is none.
    int FindDevice(const QByteArray& baName, QString* pstrError);
    // Opens the camera (the named one, or the first when baName is empty),
    // waits up to nTimeoutMs for a picture and writes it as PNG or JPEG by the
    // file's ending. True on success; otherwise false with a message.
    bool Grab(const QByteArray& baName, const QString& strFile, int nTimeoutMs, QString* pstrError);
    // The same, keeping the picture instead of writing it.
    bool GrabPicture(const QByteArray& baName, int nTimeoutMs, QImage* pPicture, QString* pstrError);

    // The image format for a file name ("png", "jpg") or empty when unsupported.
    static QByteArray ImageFormatFor(const QString& strFile);

private:
    IDeviceMgr& m_mgr;
};
