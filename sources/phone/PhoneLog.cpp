// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/phone/PhoneLog.h"

Q_LOGGING_CATEGORY(lcPhone, "stagora.phone", QtWarningMsg)
