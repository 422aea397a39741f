// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QString>
#include <QTemporaryDir>

// A small tmpfs mounted on a temporary folder, for a full or read-only disk.
//
// Mounting needs root: the calling thread first moves into a mount namespace
// of its own (threads it starts later share it), so the mount is seen by
// this test program only and goes away with it. IsValid() is false and
// Reason() says why when that is not possible.
class TinyTmpfs
{
public:
    explicit TinyTmpfs(int nKiB);
    ~TinyTmpfs();
    TinyTmpfs(const TinyTmpfs&) = delete;
    TinyTmpfs& operator=(const TinyTmpfs&) = delete;

    bool IsValid() const { return m_bMounted; }
    QString Reason() const { return m_strReason; }
    QString Path() const { return m_dir.path(); }

    // Fills the filesystem with a file until at most nKiB are left free.
    bool FillLeaving(int nKiB);
    // Remounts read-only (true) or writable.
    bool SetReadOnly(bool bReadOnly);

private:
    QTemporaryDir m_dir;
    int m_nKiB;
    bool m_bMounted = false;
    QString m_strReason;
};
