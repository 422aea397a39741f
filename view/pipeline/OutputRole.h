// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

// The outputs the picture pipeline feeds.
enum class OutputRole {
    View,          // the window's picture, every picture, at its size in device pixels
    Recorder,      // every picture, fitted into the recording's size
    VirtualCamera, // every picture at the camera's full composed size
    ScanOutline,   // a small live picture the page outline is found on
};
