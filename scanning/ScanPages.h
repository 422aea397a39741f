// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "scanning/ScanPage.h"

#include <QVector>

// The pages of a scan in the order they will stand in the PDF.
class ScanPages
{
public:
    int Count() const { return m_pages.size(); }
    const ScanPage& At(int nIndex) const { return m_pages.at(nIndex); }
    const QVector<ScanPage>& All() const { return m_pages; }

    void Add(const ScanPage& page) { m_pages.append(page); }
    // False for an index out of range.
    bool Remove(int nIndex);
    // Moves page nFrom to place nTo; false for an index out of range.
    bool Move(int nFrom, int nTo);
    // Turns the page a quarter clockwise; false for an index out of range.
    bool Turn(int nIndex);
    void Clear() { m_pages.clear(); }

private:
    bool Valid(int nIndex) const { return nIndex >= 0 && nIndex < m_pages.size(); }

    QVector<ScanPage> m_pages;
};
