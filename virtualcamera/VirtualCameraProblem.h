// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

// Why the virtual camera cannot run, or why it stopped.
enum class VirtualCameraProblem {
    None,
    NoDaemon,   // no PipeWire daemon answers on this session
    OldLibrary, // the PipeWire library is older than the one needed
    Refused,    // PipeWire did not take the stream
    DaemonGone, // the daemon went away while the camera was published
};
