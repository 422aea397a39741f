// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <QtGlobal>

#include <atomic>

// Counts the warnings of the stagora.camera category, from any thread, while
// it lives (one at a time).
class CameraWarnings
{
public:
    CameraWarnings();
    ~CameraWarnings();
    CameraWarnings(const CameraWarnings&) = delete;
    CameraWarnings& operator=(const CameraWarnings&) = delete;

    int Count() const { return s_nCount.load(); }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& strMessage);
    static std::atomic<int> s_nCount;
    QtMessageHandler m_previous;
};
