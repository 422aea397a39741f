// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/CameraError.h"

#include <QCoreApplication>
#include <QString>

// What the user is told about a camera that cannot be opened or went away:
// a translated sentence for the window, and an English one for the command
// line. Empty for CameraError::None.
class CameraErrorText
{
    Q_DECLARE_TR_FUNCTIONS(CameraErrorText)
public:
    static QString Window(CameraError eError);
    static QString CommandLine(CameraError eError);
    // The message shown over the picture area while a camera is disconnected.
    static QString Disconnected();
    // The message shown while there is no camera at all.
    static QString NoCamera();
};
