// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/SnapshotTaker.h"

#include "recording/RecordingFile.h"
#include "view/AppLocations.h"
#include "view/CaptureRules.h"
#include "view/IVideoRender.h"
#include "view/SettingValues.h"
#include "view/VideoRenderWidget.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QMessageBox>

#include <cerrno>

QString SnapshotTaker::Take(QWidget* pParent, VideoRenderWidget* pRenderWidget, QSettings* pSettings)
{
    const QString strSavePath = SettingValues::Read(pSettings, "Setting", "SavePath", QString()).toString();
    const int nResolution = int(SettingValues::ReadNumber(pSettings, "Setting", "SaveResolution", 1, 0, 2));
    const QString strFolder = AppLocations::Running().SnapshotFolder(strSavePath);
    const QSize szBox = CaptureRules::SnapshotBox(nResolution);
    const QImage* pOutput = pRenderWidget->GetRender()->GetOutputPixmap();
    if (!pOutput || pOutput->isNull()) {
        QMessageBox::warning(pParent, tr("提示"), tr("没有画面，无法拍照"), QMessageBox::Ok);
        return QString();
    }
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
    if (pRenderWidget->SaveSnapshot(strFile, szBox, &nErrno))
        return strFile;
    if (nErrno != 0)
        QMessageBox::warning(pParent, tr("提示"),
                             CaptureRules::SnapshotErrorText(strFile, RecordingFile::Classify(nErrno), nErrno),
                             QMessageBox::Ok);
    return QString();
}
