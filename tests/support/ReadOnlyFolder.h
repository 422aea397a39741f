// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>
#include <QStringList>

// A folder the test process cannot write into, holding the given (empty)
// files. Permission bits do not stop root, so for root the folder is a
// read-only tmpfs, mounted in a mount namespace of the test's own; for anyone
// else it is a temporary folder without write permission.
class ReadOnlyFolder
{
public:
    // Gives a root process its own mount namespace. Call it first in main(),
    // before the application object exists: unsharing needs a process
    // without other threads.
    static void PrepareMountNamespace();

    explicit ReadOnlyFolder(const QStringList& lstFiles = QStringList());
    ~ReadOnlyFolder();

    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    // Empty when no read-only folder could be made; ErrorText() says why.
    QString Path() const { return m_bReady ? m_strPath : QString(); }
    QString ErrorText() const { return m_strError; }

private:
    QString m_strPath;
    QString m_strError;
    bool m_bMounted = false;
    bool m_bReady = false;
};
