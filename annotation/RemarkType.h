// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

// The kind of pen a remark operation draws with, as carried by
// RemarkView::RemarkTypeChanged; the main window lays out the tool box for it.
enum RemarkType : int {
    kRemarkNoPen = 0,    // none, eraser, emphasize, shade
    kRemarkShapePen = 1, // line to ellipse
    kRemarkTextPen = 2,  // text
};
