// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/CameraLog.h"

Q_LOGGING_CATEGORY(lcCamera, "stagora.camera", QtWarningMsg)
