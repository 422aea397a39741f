// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>
#include <QList>

// Raw phone link packets as the phone would send them, built independently of
// the desktop's packet writer so that tests compare against plain bytes.
class TestPackets
{
public:
    static QByteArray Int32(qint32 nValue);
    // head 0x7FFA0000 | kind, length, the int32 body fields, NOT head.
    static QByteArray Command(int nKind, const QList<qint32>& body);
    static QByteArray State(const QList<qint32>& body) { return Command(0x0337, body); }
    // 32-byte header with the payload length at offset 16, payload, 4 bytes.
    static QByteArray Video(const QByteArray& payload);
    static QByteArray VideoWithLength(qint32 nLength, const QByteArray& payload);
    static QByteArray FromHex(const char* pszHex);
};
