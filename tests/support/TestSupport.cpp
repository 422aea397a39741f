// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/TestSupport.h"

#include <QDir>

namespace TestSupport {

// Joins a relative path to a folder named by an environment variable, read anew on each call;
// whether the result exists is not checked.
QString SourcePath(const QString& relative)
{
    return QDir(QString::fromLocal8Bit(qgetenv("STAGORA_SOURCE_DIR"))).filePath(relative);
}

QString BinaryPath(const QString& relative)
{
    return QDir(QString::fromLocal8Bit(qgetenv("STAGORA_BINARY_DIR"))).filePath(relative);
}

} // namespace TestSupport
