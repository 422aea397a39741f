// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

// The setting panel's actions, as carried by SettingPanel::OneControlHappend to
// the video view.
enum SettingCode : int {
    kSettingSnapshot = 0,
    kSettingRecord = 1, // start or stop a recording
    kSettingDialog = 2,
    kSettingCodeCount = 3,
};
