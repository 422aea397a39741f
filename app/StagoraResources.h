// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

// Registers the resources compiled into the core library (style sheet, icons).
// The library is static, so its resource tree must be pulled in explicitly by
// every program that links it and uses ":/Stagora/...".
void StagoraInitResources();
