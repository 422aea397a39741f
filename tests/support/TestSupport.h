// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>

class QSettings;
class QTemporaryDir;

// Shared helpers for the Qt Test programs.
namespace TestSupport {

// Path of a file or folder in the source tree (STAGORA_SOURCE_DIR set by CTest).
QString SourcePath(const QString& relative);
// Path of a file or folder in the build tree (STAGORA_BINARY_DIR set by CTest).
QString BinaryPath(const QString& relative);

} // namespace TestSupport
