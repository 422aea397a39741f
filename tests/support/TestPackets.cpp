// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "TestPackets.h"

// Assembles packets by joining byte arrays, with Int32 laying down every number lowest byte first,
// whatever the host's byte order: 1280 becomes 00 05 00 00. Command and the video functions build
// on it.
QByteArray TestPackets::Int32(qint32 nValue)
{
    QByteArray bytes(4, '\0');
    const quint32 n = static_cast<quint32>(nValue);
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(n >> (8 * i));
    return bytes;
}

QByteArray TestPackets::Command(int nKind, const QList<qint32>& body)
{
    const qint32 nHead = 0x7FFA0000 | nKind;
    // The length counts the whole packet: 12 bytes for head, length and trailer, plus 4 per field.
    // State({3, 1, 1, 0}) gives 12 + 16 = 28.
    QByteArray bytes = Int32(nHead) + Int32(12 + 4 * body.size());
    for (qint32 nField : body)
        bytes += Int32(nField);
    return bytes + Int32(~nHead);
}

QByteArray TestPackets::Video(const QByteArray& payload)
{
    return VideoWithLength(payload.size(), payload);
}

QByteArray TestPackets::VideoWithLength(qint32 nLength, const QByteArray& payload)
{
    // The filler is nonzero, so a reader that takes the length from a wrong offset doesn't find a
    // plausible small number. nLength is not checked against the payload, which lets a test
    // announce 0x7FFFFFFF and send nothing.
    QByteArray header(32, '\x5A');
    header.replace(16, 4, Int32(nLength));
    return header + payload + QByteArray("\xDE\xAD\xBE\xEF", 4);
}

QByteArray TestPackets::FromHex(const char* pszHex)
{
    return QByteArray::fromHex(QByteArray(pszHex).replace(' ', "").replace(',', ""));
}
