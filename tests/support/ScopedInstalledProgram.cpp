// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/ScopedInstalledProgram.h"

#include "view/AppLocations.h"

#include <QDir>

// Creates the bin and data folders under one temporary prefix, then points AppLocations at that
// bin folder until the destructor passes it an empty string.
ScopedInstalledProgram::ScopedInstalledProgram()
{
    QDir().mkpath(BinFolder());
    QDir().mkpath(m_dir.filePath(QStringLiteral("usr/" STAGORA_DATA_DIR)));
    AppLocations::SetProgramFolder(BinFolder());
}

ScopedInstalledProgram::~ScopedInstalledProgram()
{
    AppLocations::SetProgramFolder(QString());
}
