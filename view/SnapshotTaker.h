// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QCoreApplication>

class QSettings;
class QWidget;
class PicturePipeline;
class QImage;

// The snapshot button: saves the picture as every output shows it, at the
// camera's full detail fitted into the stored size, as a JPEG file in the
// stored folder, named by the time, and says in a message box why
// it could not.
class SnapshotTaker
{
    // The texts keep the translation context of the view, whose button this is.
    Q_DECLARE_TR_FUNCTIONS(VideoView)

public:
    // pParent parents the messages; pipeline gives the picture; pSettings
    // holds the folder and size. Returns the file written (empty when none
    // was).
    static QString Take(QWidget* pParent, PicturePipeline& pipeline, QSettings* pSettings);
    // Writes picture as a JPEG file of quality kJpegQuality: under a
    // temporary name in the same folder, renamed when complete, so a failure
    // never leaves a cut file. False when it cannot be written (*pnErrno
    // says why).
    static bool Save(const QImage& picture, const QString& strPath, int* pnErrno = nullptr);
    static constexpr int kJpegQuality = 92;
};
