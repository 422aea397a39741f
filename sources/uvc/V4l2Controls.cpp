// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "sources/uvc/V4l2Controls.h"

#include "sources/uvc/V4l2Io.h"

#include <algorithm>
#include <linux/videodev2.h>

// Lists, reads and writes a node's controls through the extended control ioctls, keeping no state
// between calls. List walks the driver's controls in id order, keeps the simple types, and uses
// Read to fill in each current value that can be read.
std::vector<StandardControl> V4l2Controls::List(V4l2Io& io, int fd)
{
    std::vector<StandardControl> vecControls;
    if (fd < 0)
        return vecControls;
    // With this flag the driver returns the first control whose id is above the given one, so
    // starting from id 0 finds the lowest.
    uint32_t nNext = V4L2_CTRL_FLAG_NEXT_CTRL;
    for (int nGuard = 0; nGuard < 1024; ++nGuard) {
        v4l2_query_ext_ctrl query {};
        query.id = nNext;
        if (io.Ioctl(fd, VIDIOC_QUERY_EXT_CTRL, &query) < 0)
            break; // EINVAL after the last control
        // Advanced before the type check, so that the continue below moves on to the next control
        // instead of asking for the same one again.
        nNext = query.id | V4L2_CTRL_FLAG_NEXT_CTRL;
        switch (query.type) {
        case V4L2_CTRL_TYPE_INTEGER:
        case V4L2_CTRL_TYPE_BOOLEAN:
        case V4L2_CTRL_TYPE_MENU:
        case V4L2_CTRL_TYPE_INTEGER_MENU:
        case V4L2_CTRL_TYPE_BUTTON:
            break;
        default:
            continue; // class headings, strings, compound controls
        }
        StandardControl control;
        control.nId = query.id;
        control.nType = query.type;
        control.llMinimum = query.minimum;
        control.llMaximum = query.maximum;
        control.llStep = static_cast<int64_t>(query.step);
        control.llDefault = query.default_value;
        control.nFlags = query.flags;
        // Indexes run from the minimum, raised to 0 if negative, up to the maximum, but stop at
        // 63. With a range of 0 to 3 where the driver refuses 2, vecMenu becomes 0, 1, 3.
        if (query.type == V4L2_CTRL_TYPE_MENU || query.type == V4L2_CTRL_TYPE_INTEGER_MENU) {
            // A menu may leave gaps: only the indexes the driver answers are offered.
            for (int64_t i = std::max<int64_t>(query.minimum, 0); i <= query.maximum && i < 64; ++i) {
                v4l2_querymenu item {};
                item.id = query.id;
                item.index = static_cast<uint32_t>(i);
                if (io.Ioctl(fd, VIDIOC_QUERYMENU, &item) == 0)
                    control.vecMenu.push_back(i);
            }
        }
        // Buttons and write-only controls have no value to read. For them, and when the read
        // fails, llValue keeps its initial value and the control is still listed.
        int32_t nValue = 0;
        if (!(query.flags & V4L2_CTRL_FLAG_WRITE_ONLY) && query.type != V4L2_CTRL_TYPE_BUTTON
            && Read(io, fd, query.id, &nValue))
            control.llValue = nValue;
        vecControls.push_back(std::move(control));
    }
    return vecControls;
}

// On failure *pnValue is left untouched, so the caller's initial value survives.
bool V4l2Controls::Read(V4l2Io& io, int fd, uint32_t nId, int32_t* pnValue)
{
    if (fd < 0 || !pnValue)
        return false;
    v4l2_ext_control control {};
    control.id = nId;
    v4l2_ext_controls controls {};
    // Selects the current value, not the default; count covers the single control on the stack,
    // which the driver fills in.
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    if (io.Ioctl(fd, VIDIOC_G_EXT_CTRLS, &controls) < 0)
        return false;
    *pnValue = control.value;
    return true;
}

bool V4l2Controls::Write(V4l2Io& io, int fd, uint32_t nId, int32_t nValue)
{
    if (fd < 0)
        return false;
    v4l2_ext_control control {};
    control.id = nId;
    control.value = nValue;
    v4l2_ext_controls controls {};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    // True means that the driver accepted the request; a value it adjusted comes back in
    // control.value and is not passed on.
    return io.Ioctl(fd, VIDIOC_S_EXT_CTRLS, &controls) == 0;
}
