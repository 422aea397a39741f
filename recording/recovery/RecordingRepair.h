// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include <atomic>
#include <string>

// Makes a recording that was cut off (no index, no duration in its header)
// playable again: every packet that can still be read is copied, as it is,
// into a new AVI beside it, which gets a header and an index; only once that
// file is complete and on the disk does it replace the original. Whatever
// goes wrong, the original stays as it was.
class RecordingRepair
{
public:
    enum class Outcome {
        Repaired,
        NotAvi,      // the file is not an AVI (or not one at all)
        NoPictures,  // an AVI without a single readable picture
        WriteFailed, // the repaired copy could not be written (ErrorNumber() says why)
        Cancelled,   // stopped from outside: nothing changed
    };

    struct Result
    {
        Outcome eOutcome = Outcome::NotAvi;
        double dSeconds = 0; // the repaired file's duration
        int nErrno = 0;      // with WriteFailed
    };

    // strPath UTF-8. bCancel is polled between packets.
    static Result Repair(const std::string& strPath, const std::atomic<bool>& bCancel);
    // Where the copy is made while it is being written.
    static std::string WorkPath(const std::string& strPath) { return strPath + ".repairing"; }
};
