// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/AudioRecorder.h"

AudioRecorder::AudioRecorder() = default;

AudioRecorder::~AudioRecorder()
{
    Stop();
}

std::vector<std::string> AudioRecorder::InputDevices()
{
    return MicrophoneStreams::InputDevices();
}

bool AudioRecorder::Start(int nChannels, int nSampleRate, Consumer fnConsumer)
{
    // A recorder records once; a second Start begins from scratch.
    Stop();
    m_llTicket = MicrophoneStreams::Join(m_strDevice, nChannels, nSampleRate, std::move(fnConsumer));
    return m_llTicket != 0;
}

void AudioRecorder::Stop()
{
    MicrophoneStreams::Leave(m_llTicket);
    m_llTicket = 0;
}
