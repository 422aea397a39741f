// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QCoreApplication>

class QSettings;
class QWidget;
class VideoRenderWidget;

// The snapshot button: saves the picture on screen as a JPEG file in the
// stored folder and size, named by the time, and says in a message box why
// it could not.
class SnapshotTaker
{
    // The texts keep the translation context of the view, whose button this is.
    Q_DECLARE_TR_FUNCTIONS(VideoView)

public:
    // pParent parents the messages; pRenderWidget gives the picture;
    // pSettings holds the folder and size. Returns the file written (empty
    // when none was).
    static QString Take(QWidget* pParent, VideoRenderWidget* pRenderWidget, QSettings* pSettings);
};
