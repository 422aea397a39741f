// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QLoggingCategory>

// Diagnostics of the camera sources ("stagora.camera"), quiet unless enabled
// with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcCamera)
