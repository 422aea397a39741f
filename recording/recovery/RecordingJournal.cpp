// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "recording/recovery/RecordingJournal.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {

// Keeps a small JSON file beside a recording that tells who writes it. Begin stores the owner's
// pid, start ticks and boot id, Read turns them back into an Entry whose owner can be asked
// IsRunning, and End deletes the file. Begin and Read must agree on the suffix and the program
// text, since Read accepts a journal by both and gets the recording's path by cutting the suffix
// off.
constexpr qint64 kLargestJournal = 64 * 1024;
const char* const kProgram = "Stagora recording journal";

} // namespace

QString RecordingJournal::PathFor(const QString& strRecording)
{
    return strRecording + QLatin1String(kSuffix);
}

bool RecordingJournal::Begin(const QString& strRecording, const ProcessIdentity& owner)
{
    QJsonObject journal;
    journal.insert(QStringLiteral("program"), QLatin1String(kProgram));
    journal.insert(QStringLiteral("file"), QFileInfo(strRecording).fileName());
    journal.insert(QStringLiteral("pid"), owner.llPid);
    journal.insert(QStringLiteral("start"), owner.llStartTicks);
    journal.insert(QStringLiteral("boot"), owner.strBootId);
    journal.insert(QStringLiteral("since"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    QSaveFile file(PathFor(strRecording));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A failed write need not be checked here: it makes commit return false and leaves the target
    // path as it was.
    file.write(QJsonDocument(journal).toJson());
    return file.commit();
}

void RecordingJournal::End(const QString& strRecording)
{
    QFile::remove(PathFor(strRecording));
}

std::optional<RecordingJournal::Entry> RecordingJournal::Read(const QString& strJournal)
{
    if (!strJournal.endsWith(QLatin1String(kSuffix)))
        return std::nullopt;
    QFile file(strJournal);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kLargestJournal)
        return std::nullopt;
    // Text that does not parse gives an empty object, which the program check below turns away
    // too.
    const QJsonObject journal = QJsonDocument::fromJson(file.readAll()).object();
    if (journal.value(QStringLiteral("program")).toString() != QLatin1String(kProgram))
        return std::nullopt;
    Entry entry;
    entry.strRecording = strJournal.left(strJournal.size() - int(qstrlen(kSuffix)));
    entry.owner.llPid = qint64(journal.value(QStringLiteral("pid")).toDouble());
    entry.owner.llStartTicks = qint64(journal.value(QStringLiteral("start")).toDouble());
    entry.owner.strBootId = journal.value(QStringLiteral("boot")).toString();
    return entry;
}
