// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#pragma once

#include "sources/uvc/MjpegEncoder.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Pieces the camera benchmarks share: camera-like MJPEG samples, processor
// clocks, and runs of the ffmpeg tool on the same samples.
namespace BenchSupport {

using Sample = std::vector<uint8_t>;

// nFrames samples of the demo camera's printed page with sensor-like noise
// (a camera picture is never clean, and noise is what makes its JPEGs as
// large as a camera's), encoded by FFmpeg's MJPEG encoder at quantiser 4.
// Needs a QGuiApplication (the page has text).
std::vector<Sample> CameraSamples(int w, int h, int nFrames, MjpegEncoder::Chroma eChroma);
// Writes the samples one after another (an MJPEG stream the tool reads).
bool WriteStream(const QString& strPath, const std::vector<Sample>& samples);
double MeanBytes(const std::vector<Sample>& samples);

double Median(std::vector<double> v);
// Processor time of the calling thread, in ms.
double ThreadCpuMs();
// Processor time of the whole process (all threads), in ms.
double ProcessCpuMs();
// Processor time of finished child processes, in ms.
double ChildrenCpuMs();

// The ffmpeg tool's processor time per sample for decoding the stream file
// and writing what lOutput asks for (for example {"-pix_fmt", "bgra"}) to
// the null muxer, one thread: a run over the samples once is subtracted from
// a run over them nLoops times, which takes its start-up out. -1 when the
// tool is missing or fails.
double ToolMsPerSample(const QString& strStream, int nSamples, int nLoops, const QStringList& lOutput);

} // namespace BenchSupport
