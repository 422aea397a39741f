// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

// How a straightened page is prepared for the PDF.
enum class PageLook {
    Photo,        // as the camera saw it
    Document,     // even white paper, dark print, colours kept
    DocumentGray, // even white paper, black print, no colour
};
