// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <functional>

// The desktop side of the phone's state handshake: keeps the link number, the
// phone's current group and the group table, answers the phone's state
// packets and reports the moment the phone is in group 1 (ready to stream).
//
// Everything handed to HandleStatePacket comes from the phone. A packet that
// fails validation, whose counts do not fit its length, or that names a group
// outside 0..11 or a parameter outside 0..22 is dropped as a whole: nothing is
// stored, nothing is answered.
class PhoneStateMachine
{
public:
    static constexpr int kGroupCount = 12;
    static constexpr int kParameterCount = 23;
    static constexpr int kReadyGroup = 1;
    // Header, sub-type, link, group, two counts, trailer, 22 pairs of the
    // target group and 10 x 22 triples of the other groups.
    static constexpr int kMaxStateRequestLength = 2848;

    // Sends one whole packet; returns what the socket's send returned.
    using SendFunction = std::function<int(const uint8_t*, int)>;
    using ReadyFunction = std::function<void()>;

    explicit PhoneStateMachine(SendFunction fnSend);

    void SetReadyCallback(ReadyFunction fnReady) { m_fnReady = std::move(fnReady); }

    // Handles one received state packet of nLength bytes; returns false when it
    // was dropped (invalid or out of range). Sub-types other than 1 to 3 are
    // accepted and ignored.
    bool HandleStatePacket(const uint8_t* pPacket, int nLength);

    int SendStateAck();
    int SendStateRequest(int nTargetGroup);

    int32_t GetLinkNumber() const { return m_nLinkNumber; }
    int32_t GetCurrentGroup() const { return m_nCurrentGroup; }
    int32_t GetValue(int nGroup, int nParameter) const;
    // Stores a value and switches its set mark on, so that kStateRequest lists it.
    void SetParameter(int nGroup, int nParameter, int32_t nValue);

private:
    struct Entry
    {
        int32_t nValue = 0;
        bool bSet = false;
    };

    static bool IsGroup(int32_t nGroup) { return nGroup >= 0 && nGroup < kGroupCount; }
    static bool IsParameter(int32_t nParameter) { return nParameter >= 0 && nParameter < kParameterCount; }

    SendFunction m_fnSend;
    ReadyFunction m_fnReady;
    int32_t m_nLinkNumber = 0;
    int32_t m_nCurrentGroup = 0;
    Entry m_table[kGroupCount][kParameterCount];
};
