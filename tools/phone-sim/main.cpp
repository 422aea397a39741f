// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
// phone-sim: plays the phone's side of the phone link for tests and demos.
//   phone-sim --command-port N --video-port M [--input VIDEO_FILE] [--start-group G]
//             [--size WxH] [--fps F]
// Port 0 picks a free port; the ports in use are printed first, as
// "command-port N" and "video-port M". Every event is one line on standard
// output; control packets read "control CODE ARGUMENT".
#include "tools/phone-sim/SimCommandServer.h"
#include "tools/phone-sim/SimLog.h"
#include "tools/phone-sim/SimPictureSource.h"
#include "tools/phone-sim/SimVideoServer.h"

extern "C" {
#include <libavutil/log.h>
}

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

// Starts the two servers and keeps them running until a signal asks for the end. Options are
// checked first, then the encoder and the picture source, and only then are ports opened, so a bad
// set-up ends before anything listens. Both ports are bound and printed before either server runs.
// The video server gets its own thread and the command server uses the main one. The signal
// handler raises this flag, and both servers hold a reference to it.
std::atomic<bool> g_bStop {false};

// Only sets the atomic flag, since little else is allowed in a signal handler.
void OnSignal(int)
{
    g_bStop = true;
}

// Takes a whole decimal number within the limits: "80x" fails on the leftover character, an empty
// value on pEnd == psz, and overflow on errno. On failure *pnValue keeps its old value.
bool ParseInt(const char* psz, long nMin, long nMax, long* pnValue)
{
    char* pEnd = nullptr;
    errno = 0;
    const long n = std::strtol(psz, &pEnd, 10);
    if (errno != 0 || pEnd == psz || *pEnd != '\0' || n < nMin || n > nMax)
        return false;
    *pnValue = n;
    return true;
}

// Returns 2 so that callers can pass it straight on as the exit status; null prints the usage
// without a reason.
int Usage(const char* pszWhy)
{
    if (pszWhy)
        std::fprintf(stderr, "phone-sim: %s\n", pszWhy);
    std::fprintf(stderr, "usage: phone-sim [--command-port N] [--video-port M] [--input VIDEO_FILE] [--start-group G]\n"
                         "                 [--size WxH] [--fps F]\n"
                         "defaults: command port 15000, video port 25544, a moving test picture of 640x480,\n"
                         "start group 3, 20 pictures per second; port 0 picks a free port\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    long nCommandPort = 15000, nVideoPort = 25544, nStartGroup = 3, nWidth = 640, nHeight = 480, nFps = 20;
    std::string strInput;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        // Help takes no value, so it is matched before one is looked for; the comma operator drops
        // the 2 and exits with 0.
        if (strArg == "--help" || strArg == "-h")
            return Usage(nullptr), 0;
        if (i + 1 >= argc)
            return Usage(("missing value after " + strArg).c_str());
        // Taking the value here moves i past it, so in "--input --help" the second word is a file
        // name.
        const char* pszValue = argv[++i];
        bool bOk = true;
        if (strArg == "--command-port")
            bOk = ParseInt(pszValue, 0, 65535, &nCommandPort);
        else if (strArg == "--video-port")
            bOk = ParseInt(pszValue, 0, 65535, &nVideoPort);
        else if (strArg == "--start-group")
            bOk = ParseInt(pszValue, 0, 11, &nStartGroup);
        else if (strArg == "--fps")
            bOk = ParseInt(pszValue, 1, 60, &nFps);
        else if (strArg == "--input")
            strInput = pszValue;
        else if (strArg == "--size")
            bOk = std::sscanf(pszValue, "%ldx%ld", &nWidth, &nHeight) == 2 && nWidth >= 16 && nHeight >= 16
                  && nWidth <= 4096 && nHeight <= 4096;
        else
            return Usage(("unknown option " + strArg).c_str());
        if (!bOk)
            return Usage(("bad value for " + strArg + ": " + pszValue).c_str());
    }

    av_log_set_level(AV_LOG_ERROR);
    if (SimVideoServer::EncoderName().empty()) {
        std::fprintf(stderr, "phone-sim: this FFmpeg has no H.264 encoder\n");
        return 1;
    }
    // Declared before the video server, which keeps a reference to it, so that it is destroyed
    // later.
    SimPictureSource source;
    std::string strError;
    if (strInput.empty() ? !source.OpenPattern(static_cast<int>(nWidth), static_cast<int>(nHeight))
                         : !source.OpenFile(strInput, &strError)) {
        std::fprintf(stderr, "phone-sim: %s\n", strInput.empty() ? "cannot make the test picture" : strError.c_str());
        return 1;
    }

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    SimCommandServer commandServer(static_cast<int>(nStartGroup), g_bStop);
    SimVideoServer videoServer(source, static_cast<int>(nFps), g_bStop);
    const int nCommand = commandServer.Listen(static_cast<uint16_t>(nCommandPort));
    const int nVideo = videoServer.Listen(static_cast<uint16_t>(nVideoPort));
    if (nCommand < 0 || nVideo < 0) {
        std::fprintf(stderr, "phone-sim: cannot listen on port %ld: %s\n", nCommand < 0 ? nCommandPort : nVideoPort,
                     std::strerror(errno));
        return 1;
    }
    SimLog::Line("command-port " + std::to_string(nCommand));
    SimLog::Line("video-port " + std::to_string(nVideo));
    // The size comes from the source, not from the options: a file brings its own, and odd sizes
    // are rounded down.
    SimLog::Line("encoder " + SimVideoServer::EncoderName() + " " + std::to_string(source.Width()) + "x"
                 + std::to_string(source.Height()) + " start-group " + std::to_string(nStartGroup));

    std::thread videoThread(&SimVideoServer::Run, &videoServer);
    commandServer.Run();
    // The thread uses objects local to main, so it must end before they go out of scope.
    videoThread.join();
    SimLog::Line("stopped");
    return 0;
}
