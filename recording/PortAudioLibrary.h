// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <mutex>

// The one owner of PortAudio in the process. PortAudio is not thread-safe
// and keeps process-wide state, so its owner is process-wide too: every
// PortAudio call is made under Lock(), and the library is initialised by
// the first User and terminated when the last one goes (a reference count),
// so that the settings dialog's level meter and a recording can come and go
// in any order without one ending the other's stream.
class PortAudioLibrary
{
public:
    // Holds the library initialised while it lives. Construct and destroy
    // without holding Lock().
    class User
    {
    public:
        User();
        ~User();
        User(const User&) = delete;
        User& operator=(const User&) = delete;
        // Pa_Initialize succeeded (or the library was already in use).
        bool IsValid() const { return m_bValid; }

    private:
        bool m_bValid = false;
    };

    // The lock every PortAudio call is made under.
    static std::unique_lock<std::mutex> Lock();
    // Users alive now (for tests).
    static int Users();
};
