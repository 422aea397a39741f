// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "gallery/CaptureList.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {
// Keeps one list in two parts: the first m_nTaken entries are this run's pictures, the rest came
// from a folder. Each change to the list has to keep that boundary right. Duplicates are found by
// comparing keys, the canonical path or, for a file that does not exist, the cleaned path, so two
// spellings of one file match.
QString Key(const QString& strPath)
{
    const QString strCanonical = QFileInfo(strPath).canonicalFilePath();
    return strCanonical.isEmpty() ? QDir::cleanPath(strPath) : strCanonical;
}
} // namespace

bool CaptureList::Contains(const QString& strPath) const
{
    const QString strKey = Key(strPath);
    return std::any_of(m_paths.begin(), m_paths.end(), [&](const QString& s) { return Key(s) == strKey; });
}

void CaptureList::AddTaken(const QString& strPath)
{
    if (strPath.isEmpty())
        return;
    // Taken again (a name the folder listing brought in earlier): it moves
    // to the front of this run's pictures.
    const QString strKey = Key(strPath);
    const auto it = std::find_if(m_paths.begin(), m_paths.end(), [&](const QString& s) { return Key(s) == strKey; });
    if (it != m_paths.end()) {
        // Only an entry from the taken part lowers the count. With two taken, re-adding index 1
        // goes 2, 1, 2, while re-adding index 3 goes from 2 to 3.
        if (it - m_paths.begin() < m_nTaken)
            --m_nTaken;
        m_paths.erase(it);
    }
    m_paths.insert(0, strPath);
    ++m_nTaken;
}

int CaptureList::AddFolder(const QString& strFolder)
{
    QFileInfoList files =
        QDir(strFolder).entryInfoList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.JPG"),
                                       QStringLiteral("*.JPEG"), QStringLiteral("*.png"), QStringLiteral("*.PNG")},
                                      QDir::Files | QDir::Readable);
    std::sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const QDateTime ta = a.lastModified(), tb = b.lastModified();
        return ta != tb ? ta > tb : a.fileName() > b.fileName();
    });
    // Keys touch the file system, so they are collected once here instead of calling Contains for
    // each file.
    QSet<QString> keys;
    for (const QString& strPath : m_paths)
        keys.insert(Key(strPath));
    int nAdded = 0;
    for (const QFileInfo& file : files) {
        const QString strKey = Key(file.filePath());
        if (keys.contains(strKey))
            continue;
        keys.insert(strKey);
        // Appending leaves the taken part and m_nTaken alone. The sort covers this call's files
        // only, so a second folder follows the first.
        m_paths << file.filePath();
        ++nAdded;
    }
    return nAdded;
}

void CaptureList::Remove(const QString& strPath)
{
    // This matches the exact string, so the path must be spelled as it is listed.
    const int n = m_paths.indexOf(strPath);
    if (n < 0)
        return;
    m_paths.removeAt(n);
    if (n < m_nTaken)
        --m_nTaken;
}
