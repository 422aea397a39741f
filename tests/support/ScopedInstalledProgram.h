// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>
#include <QTemporaryDir>

// Stands in an installed program for the lifetime of the object: a temporary
// <prefix>/bin with <prefix>/share/stagora beside it becomes the program's
// folder for AppLocations::Running().
class ScopedInstalledProgram
{
public:
    ScopedInstalledProgram();
    ~ScopedInstalledProgram();

    QString BinFolder() const { return m_dir.filePath(QStringLiteral("usr/bin")); }

private:
    QTemporaryDir m_dir;
};
