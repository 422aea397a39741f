// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QImage>
#include <QString>

// A message written over a picture the way the window shows it over the
// picture area (white text on a dark, rounded box in the middle), for the
// pictures that leave the program: the stream shows why the camera stopped.
class MessageOverlay
{
public:
    // A copy of picture with strText over it; the picture itself when the
    // text is empty.
    static QImage Draw(const QImage& picture, const QString& strText);
    // A black picture of size with strText over it.
    static QImage OnBlack(const QSize& size, const QString& strText);
};
