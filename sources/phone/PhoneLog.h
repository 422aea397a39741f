// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QLoggingCategory>

// Diagnostics of the phone link and its relay ("stagora.phone"), quiet unless
// enabled with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcPhone)
