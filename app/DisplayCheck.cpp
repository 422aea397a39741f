// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "app/DisplayCheck.h"

#include <QRegularExpression>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The value of a Qt option given as "-name value" or "-name=value".
QString QtOption(const QStringList& args, const QString& strName)
{
    // Starts at 1 because args[0] is the program's name. The first match wins.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        // A name that stands last has no value after it, so it falls through and counts as not
        // given.
        if (a == strName && i + 1 < args.size())
            return args.at(i + 1);
        // For "-display=:5" and the name "-display", mid(9) leaves ":5".
        if (a.startsWith(strName + QLatin1Char('=')))
            return a.mid(strName.size() + 1);
    }
    return QString();
}

// Connects to the X server's local socket, the abstract one first.
bool LocalXServerAnswers(int nDisplay)
{
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(nDisplay);
    for (bool bAbstract : {true, false}) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return true; // cannot tell: let Qt try
        // The zeroed address supplies the byte that ends the file path, which memcpy does not
        // copy.
        sockaddr_un addr {};
        addr.sun_family = AF_UNIX;
        // An abstract address begins with a zero byte, so its name is copied one place further on.
        const size_t nOffset = bAbstract ? 1 : 0;
        std::memcpy(addr.sun_path + nOffset, path.c_str(), path.size());
        // An abstract name is as long as this length says, so trailing zeros must not be counted.
        // Display 5 gives a 17-byte path: on Linux 2 + 1 + 17 = 20 for the abstract socket, 19 for
        // the file.
        const socklen_t nLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + nOffset + path.size());
        const bool bConnected = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), nLength) == 0;
        ::close(fd);
        if (bConnected)
            return true;
    }
    return false;
}

} // namespace

QString DisplayCheck::Problem(const QStringList& args)
{
    QString strPlatform = QtOption(args, QStringLiteral("-platform"));
    if (strPlatform.isEmpty())
        strPlatform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!strPlatform.isEmpty() && !strPlatform.startsWith(QLatin1String("xcb")))
        return QString();
    QString strDisplay = QtOption(args, QStringLiteral("-display"));
    if (strDisplay.isEmpty())
        strDisplay = qEnvironmentVariable("DISPLAY");
    if (strDisplay.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    // Group 2 is the display number: ":5.0" gives 5. "host:0" does not match and is reported as no
    // problem.
    static const QRegularExpression local(QStringLiteral("^(unix)?:(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = local.match(strDisplay);
    if (match.hasMatch() && !LocalXServerAnswers(match.captured(2).toInt()))
        return QStringLiteral("nothing answers on DISPLAY=%1").arg(strDisplay);
    return QString();
}
