// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "scanning/ScanPages.h"

// Edits the page list in place, checking each index first so that a bad one changes nothing.
bool ScanPages::Remove(int nIndex)
{
    if (!Valid(nIndex))
        return false;
    m_pages.remove(nIndex);
    return true;
}

bool ScanPages::Move(int nFrom, int nTo)
{
    if (!Valid(nFrom) || !Valid(nTo))
        return false;
    // Moving 0 to 2 turns A B C into B C A.
    m_pages.move(nFrom, nTo);
    return true;
}

bool ScanPages::Turn(int nIndex)
{
    if (!Valid(nIndex))
        return false;
    m_pages[nIndex] = m_pages[nIndex].Turned();
    return true;
}
