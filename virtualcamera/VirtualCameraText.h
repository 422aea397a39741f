// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "virtualcamera/VirtualCamera.h"

#include <QCoreApplication>
#include <QString>

// What the window and the command line say about the virtual camera.
class VirtualCameraText
{
    Q_DECLARE_TR_FUNCTIONS(VirtualCameraText)
public:
    // Why it cannot be used, for a tooltip or the command line.
    static QString Problem(VirtualCameraProblem eProblem, const QString& strDetail);
    // The tooltip of the button in each state.
    static QString Tooltip(const VirtualCamera& camera);
    // The button's own text.
    static QString ButtonText();
};
