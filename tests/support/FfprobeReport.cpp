// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "support/FfprobeReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <algorithm>

namespace {

// Checks a media file with the external ffprobe and ffmpeg programs and keeps what they report.
// The constructor does all the work and blocks: ffprobe lists the container and its streams, then
// ffmpeg decodes the whole file to find errors. Each wait is limited to this time, two minutes.
constexpr int kTimeoutMs = 120000;

} // namespace

FfprobeReport::FfprobeReport(const QString& strPath)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-show_entries"),
                 QStringLiteral("format=format_name,duration:stream=codec_type,codec_name,nb_read_frames"),
                 QStringLiteral("-of"), QStringLiteral("json"), strPath});
    // Also taken when ffprobe is not installed, as the wait then fails. The report stays invalid
    // and m_strLog says why.
    if (!probe.waitForFinished(kTimeoutMs) || probe.exitStatus() != QProcess::NormalExit) {
        m_strLog = QStringLiteral("ffprobe did not run: ") + probe.errorString();
        return;
    }
    m_strLog = QString::fromLocal8Bit(probe.readAllStandardError());
    const QJsonObject root = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    if (probe.exitCode() != 0 || !root.contains(QStringLiteral("format")))
        return;
    const QJsonObject format = root.value(QStringLiteral("format")).toObject();
    m_strFormat = format.value(QStringLiteral("format_name")).toString();
    // ffprobe writes the duration as a JSON string, so it goes through toString first; a missing
    // one becomes 0.
    m_dDuration = format.value(QStringLiteral("duration")).toString().toDouble();
    const QJsonArray streams = root.value(QStringLiteral("streams")).toArray();
    for (const QJsonValue& value : streams) {
        const QJsonObject stream = value.toObject();
        m_streams.push_back({stream.value(QStringLiteral("codec_type")).toString(),
                             stream.value(QStringLiteral("codec_name")).toString(),
                             stream.value(QStringLiteral("nb_read_frames")).toString().toLongLong()});
    }
    // Set before the decoding run, so a valid report can still carry errors in m_strErrors.
    m_bValid = true;

    QProcess play;
    play.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
                strPath, QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    if (!play.waitForFinished(kTimeoutMs) || play.exitStatus() != QProcess::NormalExit) {
        m_strErrors = QStringLiteral("ffmpeg did not run: ") + play.errorString();
        return;
    }
    m_strErrors = QString::fromLocal8Bit(play.readAllStandardError()).trimmed();
    // A failure without any message still has to leave text, or the file would look free of
    // errors.
    if (m_strErrors.isEmpty() && play.exitCode() != 0)
        m_strErrors = QStringLiteral("ffmpeg ended with %1").arg(play.exitCode());
}

// Compares codec_type exactly, as in "video" or "audio"; an invalid report has no streams and
// gives 0.
int FfprobeReport::Count(const QString& strType) const
{
    return int(std::count_if(m_streams.begin(), m_streams.end(),
                             [&](const Stream& stream) { return stream.strType == strType; }));
}
