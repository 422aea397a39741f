// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Encodes a few pictures of a colour test picture with FFmpeg's H.264 encoder
// (libx264 when present) and keeps each encoded picture as an Annex B unit.
// The first unit starts with the sequence and picture parameter sets.
class H264TestStream
{
public:
    // profile: an x264 profile name ("baseline", "main", "high") or empty.
    bool Encode(int nWidth, int nHeight, int nPictures, const QString& strProfile = QString());

    const QList<QByteArray>& Units() const { return m_units; }
    QByteArray All() const;
    // The first SPS NAL unit of the stream, without its start code.
    QByteArray Sps() const;
    QString Error() const { return m_strError; }

    // The first unit (parameter sets and the first picture) with its SPS
    // rewritten to announce nWidth x nHeight (multiples of 16); the slice data
    // stay as encoded. Empty when the SPS uses a form this does not rewrite.
    QByteArray FirstUnitClaiming(int nWidth, int nHeight) const;

    // The colour the test picture has at (x, y), as 0xRRGGBB (before coding).
    static unsigned ColourAt(int x, int y, int nWidth, int nHeight);

private:
    QList<QByteArray> m_units;
    QString m_strError;
};
