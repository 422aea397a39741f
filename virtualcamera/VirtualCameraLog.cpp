// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "virtualcamera/VirtualCameraLog.h"

Q_LOGGING_CATEGORY(lcVirtualCamera, "stagora.virtualcamera", QtWarningMsg)
