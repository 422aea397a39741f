// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "ControlTables.h"

#include <linux/videodev2.h>

namespace ControlTables {

// Builds tables of V4L2 controls that describe how different kinds of camera answer control
// queries. Integer fills in a whole record, and Boolean, Button and Menu start from it and change
// the type, so a new common field belongs in Integer. Camera puts these records together into the
// list for one named kind. Nothing is shared between calls, so a caller may change its list
// freely.
StandardControl Integer(uint32_t nId, int64_t llMin, int64_t llMax, int64_t llStep, int64_t llValue, uint32_t nFlags)
{
    StandardControl c;
    c.nId = nId;
    c.nType = V4L2_CTRL_TYPE_INTEGER;
    c.llMinimum = llMin;
    c.llMaximum = llMax;
    c.llStep = llStep;
    c.llDefault = llValue;
    c.llValue = llValue;
    c.nFlags = nFlags;
    return c;
}

StandardControl Boolean(uint32_t nId, bool bValue)
{
    StandardControl c = Integer(nId, 0, 1, 1, bValue ? 1 : 0);
    c.nType = V4L2_CTRL_TYPE_BOOLEAN;
    return c;
}

// The range is 0..0 because a button carries no value, and the write-only flag marks that there is
// nothing to read back.
StandardControl Button(uint32_t nId)
{
    StandardControl c = Integer(nId, 0, 0, 0, 0, V4L2_CTRL_FLAG_WRITE_ONLY);
    c.nType = V4L2_CTRL_TYPE_BUTTON;
    return c;
}

// vecItems holds the valid menu indexes, not their texts, and may have gaps below llMax: none, b&w
// and negative are 0, 1 and 3, so index 2 is no item although it lies within 0..15.
StandardControl Menu(uint32_t nId, int64_t llMax, std::vector<int64_t> vecItems, int64_t llValue, uint32_t nFlags)
{
    StandardControl c = Integer(nId, 0, llMax, 1, llValue, nFlags);
    c.nType = V4L2_CTRL_TYPE_MENU;
    c.vecMenu = std::move(vecItems);
    return c;
}

std::vector<StandardControl> Camera(const QString& strKind)
{
    // Used by "zoom absolute" alone; the other kinds with a brightness control give it a range of
    // their own.
    const StandardControl brightness = Integer(V4L2_CID_BRIGHTNESS, -64, 64, 1, 0);
    if (strKind == "zoom absolute")
        return {brightness, Integer(V4L2_CID_ZOOM_ABSOLUTE, 100, 500, 1, 300)};
    if (strKind == "zoom continuous")
        return {Boolean(V4L2_CID_FOCUS_AUTO, true), Integer(V4L2_CID_FOCUS_ABSOLUTE, 0, 1023, 1, 300),
                Integer(V4L2_CID_ZOOM_ABSOLUTE, 0, 10, 1, 0),
                Integer(V4L2_CID_ZOOM_CONTINUOUS, -7, 7, 1, 0, V4L2_CTRL_FLAG_WRITE_ONLY)};
    if (strKind == "focus relative")
        return {Boolean(V4L2_CID_FOCUS_AUTO, true),
                Integer(V4L2_CID_FOCUS_RELATIVE, -1, 1, 1, 0, V4L2_CTRL_FLAG_WRITE_ONLY),
                Button(V4L2_CID_AUTO_FOCUS_START)};
    if (strKind == "one-shot focus")
        return {Integer(V4L2_CID_FOCUS_ABSOLUTE, 0, 250, 5, 100), Button(V4L2_CID_AUTO_FOCUS_START)};
    if (strKind == "no zoom")
        return {Integer(V4L2_CID_BRIGHTNESS, 0, 255, 16, 128),
                Menu(V4L2_CID_COLORFX, 15, {V4L2_COLORFX_NONE, V4L2_COLORFX_BW, V4L2_COLORFX_NEGATIVE}, 0)};
    if (strKind == "locked")
        return {Integer(V4L2_CID_BRIGHTNESS, 0, 255, 1, 128, V4L2_CTRL_FLAG_READ_ONLY),
                Integer(V4L2_CID_ZOOM_ABSOLUTE, 100, 500, 1, 300, V4L2_CTRL_FLAG_INACTIVE),
                Boolean(V4L2_CID_FOCUS_AUTO, false),
                Integer(V4L2_CID_FOCUS_ABSOLUTE, 0, 100, 1, 50, V4L2_CTRL_FLAG_INACTIVE),
                Menu(V4L2_CID_COLORFX, 15, {V4L2_COLORFX_NONE, V4L2_COLORFX_NEGATIVE}, 0, V4L2_CTRL_FLAG_DISABLED)};
    if (strKind == "black and white only")
        return {Menu(V4L2_CID_COLORFX, 3, {V4L2_COLORFX_NONE, V4L2_COLORFX_BW}, 0)};
    if (strKind == "sepia only")
        return {Menu(V4L2_CID_COLORFX, 15, {V4L2_COLORFX_NONE, V4L2_COLORFX_SEPIA}, 0)};
    // An unknown or misspelt kind gives a camera without controls, not an error.
    return {};
}

} // namespace ControlTables
