// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QStringList>

// The pictures the gallery lists, in its order: the snapshots taken in this
// run, newest first, then (once asked for) the older pictures of the
// snapshot folder, newest first by modification time, then by name. A file
// is listed once. Plain Qt, GUI thread only.
class CaptureList
{
public:
    // A snapshot written in this run.
    void AddTaken(const QString& strPath);
    // The folder's JPEG and PNG pictures that are not listed yet, as older
    // ones. Returns how many were added.
    int AddFolder(const QString& strFolder);
    // Drops a file that no longer exists.
    void Remove(const QString& strPath);

    const QStringList& Paths() const { return m_paths; }
    int Count() const { return m_paths.size(); }
    int TakenCount() const { return m_nTaken; }
    bool Contains(const QString& strPath) const;

private:
    // Paths as given; compared by their canonical form where the file exists.
    QStringList m_paths;
    int m_nTaken = 0;
};
