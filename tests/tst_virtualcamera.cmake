# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Stagora developers
# The virtual camera's tests read it with GStreamer as well.
target_link_libraries(tst_virtualcamera PRIVATE stagora_testgstreamer)
target_link_libraries(tst_virtualcamerareaders PRIVATE stagora_testgstreamer)
