// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/SnapshotTaker.h"

#include "recording/RecordingFile.h"
#include "view/AppLocations.h"
#include "view/CaptureRules.h"
#include "view/SettingValues.h"
#include "view/pipeline/PicturePipeline.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QMessageBox>
#include <QSaveFile>

#include <cerrno>

// Takes one snapshot from settings to file. Take gets the picture from the pipeline, creates the
// folder, picks a free name and hands over to Save, which encodes in memory before it touches the
// disk. Reasons for file errors travel as errno values, from which the message text is made.
QString SnapshotTaker::Take(QWidget* pParent, PicturePipeline& pipeline, QSettings* pSettings)
{
    const QString strSavePath = SettingValues::Read(pSettings, "Setting", "SavePath", QString()).toString();
    const int nResolution = int(SettingValues::ReadNumber(pSettings, "Setting", "SaveResolution", 1, 0, 2));
    const QString strFolder = AppLocations::Running().SnapshotFolder(strSavePath);
    const QSize szBox = CaptureRules::SnapshotBox(nResolution);
    // An empty box becomes a null picture, so it ends in the same message as a missing one. This
    // is settled before the folder is created, so no empty folder is left behind.
    const QImage picture = szBox.isEmpty() ? QImage() : pipeline.Take(szBox);
    if (picture.isNull()) {
        QMessageBox::warning(pParent, tr("提示"), tr("没有画面，无法拍照"), QMessageBox::Ok);
        return QString();
    }
    // mkpath returns only success or failure. Clearing errno keeps a value left by an earlier call
    // from being reported; EACCES stands in when the call sets none.
    errno = 0;
    if (!QDir().mkpath(strFolder)) {
        const int nErrno = errno != 0 ? errno : EACCES;
        QMessageBox::warning(pParent, tr("提示"),
                             CaptureRules::SnapshotErrorText(strFolder, RecordingFile::Classify(nErrno), nErrno),
                             QMessageBox::Ok);
        return QString();
    }
    const QString strFile = CaptureRules::FreeFileName(strFolder, QDateTime::currentDateTime(), QStringLiteral(".jpg"));
    int nErrno = 0;
    if (Save(picture, strFile, &nErrno))
        return strFile;
    if (nErrno != 0)
        QMessageBox::warning(pParent, tr("提示"),
                             CaptureRules::SnapshotErrorText(strFile, RecordingFile::Classify(nErrno), nErrno),
                             QMessageBox::Ok);
    return QString();
}

bool SnapshotTaker::Save(const QImage& picture, const QString& strPath, int* pnErrno)
{
    int nErrno = 0;
    // With no target from the caller, the local variable takes the reason, so the code below can
    // write it without a test.
    if (!pnErrno)
        pnErrno = &nErrno;
    *pnErrno = 0;
    QByteArray baJpeg;
    QBuffer buffer(&baJpeg);
    buffer.open(QIODevice::WriteOnly);
    if (picture.isNull() || !picture.save(&buffer, "JPG", kJpegQuality)) {
        *pnErrno = ENOMEM;
        return false;
    }
    QSaveFile file(strPath);
    errno = 0;
    // The order matters: a short write counts as failure and stops before commit, which alone puts
    // the file under its final name.
    if (file.open(QIODevice::WriteOnly) && file.write(baJpeg) == baJpeg.size() && file.commit())
        return true;
    // The failing call's reason (QSaveFile drops the temporary file itself).
    *pnErrno = errno != 0 ? errno : EIO;
    return false;
}
