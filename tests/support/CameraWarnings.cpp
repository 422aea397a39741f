// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "CameraWarnings.h"

#include <QByteArray>

std::atomic<int> CameraWarnings::s_nCount {0};

CameraWarnings::CameraWarnings()
{
    // Reset before the handler goes in, so no warning counted by this object is lost.
    s_nCount = 0;
    m_previous = qInstallMessageHandler(&CameraWarnings::Handle);
}

CameraWarnings::~CameraWarnings()
{
    qInstallMessageHandler(m_previous);
}

void CameraWarnings::Handle(QtMsgType type, const QMessageLogContext& context, const QString&)
{
    // Messages are not passed on to the previous handler, so none are printed meanwhile.
    if (type == QtWarningMsg && context.category && QByteArray(context.category) == "stagora.camera")
        ++s_nCount;
}
