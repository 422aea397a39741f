// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct v4l2_capability;
class V4l2Io;

// The V4L2 nodes that can be a camera.
class V4l2NodeList
{
public:
    struct NodeInfo
    {
        std::string strPath;
        std::string strCard; // the driver's name, or sysfs's for a node that cannot be opened
        // "usb:VVVV:PPPP:SERIAL" for a USB device that reports a serial
        // number (vendor and product ids in hex, as sysfs gives them); empty
        // otherwise.
        std::string strUsbId = {};
    };

    // The nodes that can be a camera, in node order: device caps with
    // V4L2_CAP_VIDEO_CAPTURE and without V4L2_CAP_IO_MC (metadata nodes and
    // the raw sensor nodes of media-controller laptops are skipped). A node
    // that cannot be opened is listed once, named from sysfs; its metadata
    // twin (sysfs index above 0) is not.
    static std::vector<NodeInfo> Enumerate(V4l2Io& io);
    // A node that can be a camera: video capture, and not the raw sensor
    // node of a media-controller pipeline (those need the pipeline set up first).
    static bool IsCaptureNode(const v4l2_capability& caps);
    // A capture node that streams through buffers.
    static bool CanStream(const v4l2_capability& caps);
    // The USB identity of node strPath ("/dev/video0") from sysfs: the USB
    // device above the interface the node belongs to. Empty without a serial.
    static std::string UsbIdentity(V4l2Io& io, const std::string& strPath);
};
