// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/PortAudioLibrary.h"

#include <portaudio.h>

namespace {

// Counts PortAudio's users under one mutex, so that the first starts the library and the last
// stops it. The mutex is not recursive: Users called under Lock would deadlock.
std::mutex& LibraryMutex()
{
    static std::mutex mutex;
    return mutex;
}

int g_nUsers = 0; // guarded by LibraryMutex()

} // namespace

PortAudioLibrary::User::User()
{
    auto lock = Lock();
    // A failed start leaves the count at zero, so the next User tries again.
    if (g_nUsers == 0 && Pa_Initialize() != paNoError)
        return;
    ++g_nUsers;
    m_bValid = true;
}

PortAudioLibrary::User::~User()
{
    if (!m_bValid)
        return;
    auto lock = Lock();
    if (--g_nUsers == 0)
        Pa_Terminate();
}

std::unique_lock<std::mutex> PortAudioLibrary::Lock()
{
    return std::unique_lock<std::mutex>(LibraryMutex());
}

int PortAudioLibrary::Users()
{
    auto lock = Lock();
    return g_nUsers;
}
