// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Stagora developers
#include "view/CaptureRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cstring>

// Turns setting values and picture sizes into snapshot boxes, recording formats, frame rates and
// file names, and turns failures into the messages shown to the user. No method keeps state, so
// they can be called in any order. A recording format is a box chosen by the setting, passed
// through FitInBox with even sides. The texts for failed writes, snapshots and repairs get their
// reason from ProblemText, as does a file that could not be created when its problem is known.
QSize CaptureRules::FitInBox(const QSize& szPicture, const QSize& szBox, bool bEven)
{
    if (szPicture.isEmpty() || szBox.isEmpty())
        return QSize(0, 0);
    // Whole numbers throughout: which side fills the box, then the other by
    // the picture's shape, rounded to the nearest pixel (or pair of pixels).
    const qint64 pw = szPicture.width(), ph = szPicture.height();
    // 64-bit values keep the products of two sides below from overflowing an int.
    const qint64 bw = szBox.width(), bh = szBox.height();
    const int nStep = bEven ? 2 : 1;
    auto round = [nStep](qint64 llNum, qint64 llDen, qint64 llMax) {
        // This is llNum / (llDen * nStep) rounded to nearest without floating point. For 1366x768
        // in 1280x720 with even sides, the height is (2 * 983040 + 1366 * 2) / (2 * 1366 * 2) =
        // 360 pairs, so 720.
        const qint64 llUnits = (2 * llNum + llDen * nStep) / (2 * llDen * nStep);
        // The lower bound keeps a very thin picture from losing its side: 1x4000 in 1280x720
        // rounds to 0 pairs and becomes 2 wide. The upper bound is the box side cut down to a
        // whole step, so rounding up cannot leave the box.
        return int(std::max<qint64>(nStep, std::min(llUnits * nStep, llMax / nStep * nStep)));
    };
    // Comparing the cross products decides pw / ph <= bw / bh without a division. An equal shape
    // takes this branch too.
    if (pw * bh <= bw * ph) // narrower than the box: full height
        return QSize(round(bh * pw, ph, bw), int(bh / nStep * nStep));
    return QSize(int(bw / nStep * nStep), round(bw * ph, pw, bh));
}

QSize CaptureRules::SnapshotBox(int nSaveResolution)
{
    switch (nSaveResolution) {
    case 0:
        return QSize(1920, 1080);
    case 1:
        return QSize(1600, 1200);
    case 2:
        return QSize(2592, 1944);
    // A default QSize is -1 x -1, which counts as empty, so FitInBox answers 0 x 0 for it.
    default:
        return QSize();
    }
}

int CaptureRules::FrameRate(int nFps)
{
    static const int kRates[] = {10, 16, 20, 25};
    if (nFps < 0 || nFps > 3)
        return 20;
    return kRates[nFps];
}

CaptureRules::RecordFormat CaptureRules::RecordFormatFor(int nRecordResolution, const QSize& szPicture)
{
    auto format = [](const QSize& size, int nBitRate) { return RecordFormat {size.width(), size.height(), nBitRate}; };
    switch (nRecordResolution) {
    // The fixed boxes also enlarge a smaller picture: 640x480 becomes 960x720 here.
    case 0:
        return format(FitInBox(szPicture, QSize(1280, 720), true), 1024);
    case 1:
        return format(FitInBox(szPicture, QSize(1920, 1080), true), 3072);
    default: {
        // The limit is turned with the picture, so an upright picture gets 1080x1920; a square one
        // uses the landscape limit.
        const QSize szLargest = szPicture.width() >= szPicture.height() ? QSize(1920, 1080) : QSize(1080, 1920);
        // boundedTo takes the smaller of each side, so the box never exceeds the picture and
        // nothing is enlarged. 2592x1944 gets the box 1920x1080 and ends as 1440x1080; 641x481 is
        // its own box and ends as 640x480.
        return format(FitInBox(szPicture, szPicture.boundedTo(szLargest), true), 2048);
    }
    }
}

QString CaptureRules::FreeFileName(const QString& strFolder, const QDateTime& time, const QString& strSuffix)
{
    // The time stops at whole seconds, so two files made within one second share a stem and need
    // the number below.
    const QString stem = strFolder + time.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = stem + strSuffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + strSuffix;
    return name;
}

QString CaptureRules::ProblemText(RecordingFile::Problem eProblem, int nErrno)
{
    switch (eProblem) {
    case RecordingFile::Problem::DiskFull:
        return QCoreApplication::translate("VideoView", "磁盘已满");
    case RecordingFile::Problem::FolderGone:
        return QCoreApplication::translate("VideoView", "保存文件夹已不存在");
    case RecordingFile::Problem::NoPermission:
        return QCoreApplication::translate("VideoView", "没有写入权限");
    case RecordingFile::Problem::Other:
    case RecordingFile::Problem::None:
        break;
    }
    // An errno of 0 means there is no system reason to add, so the plain text below is used.
    if (nErrno != 0)
        return QCoreApplication::translate("VideoView", "写入错误：%1")
            .arg(QString::fromLocal8Bit(std::strerror(nErrno)));
    return QCoreApplication::translate("VideoView", "写入错误");
}

QString CaptureRules::WriteErrorText(const QString& strFile, RecordingFile::Problem eProblem, int nErrno)
{
    // Both values go into one arg call, which replaces the markers in a single pass. With chained
    // calls, a "%2" inside the path would be taken for a marker.
    return QCoreApplication::translate("VideoView", "录像已停止，文件无法写入：\n%1\n%2")
        .arg(QDir::toNativeSeparators(strFile), ProblemText(eProblem, nErrno));
}

QString CaptureRules::SnapshotErrorText(const QString& strFile, RecordingFile::Problem eProblem, int nErrno)
{
    return QCoreApplication::translate("VideoView", "无法保存照片：\n%1\n%2")
        .arg(QDir::toNativeSeparators(strFile), ProblemText(eProblem, nErrno));
}

QString CaptureRules::OpenErrorText(VideoWriter::OpenError eError, RecordingFile::Problem eProblem, int nErrno)
{
    // Without a known problem, a file that was not created falls through to the plain reason in
    // the switch.
    if (eError == VideoWriter::OpenError::FileNotCreated && eProblem != RecordingFile::Problem::None)
        return QCoreApplication::translate("VideoView", "录制失败：%1")
            .arg(QCoreApplication::translate("VideoView", "无法创建录制文件") + QLatin1String(" (")
                 + ProblemText(eProblem, nErrno) + QLatin1Char(')'));
    // QT_TRANSLATE_NOOP only marks the literals for the translation tools; the lookup happens in
    // the translate call at the end.
    const char* reason = nullptr;
    switch (eError) {
    case VideoWriter::OpenError::FileNotCreated:
        reason = QT_TRANSLATE_NOOP("VideoView", "无法创建录制文件");
        break;
    case VideoWriter::OpenError::NoAudioEncoder:
        reason = QT_TRANSLATE_NOOP("VideoView", "没有可用的AAC音频编码器");
        break;
    case VideoWriter::OpenError::NoVideoEncoder:
        reason = QT_TRANSLATE_NOOP("VideoView", "没有可用的H.264视频编码器，或画面尺寸无效");
        break;
    case VideoWriter::OpenError::NoMicrophone:
        reason = QT_TRANSLATE_NOOP("VideoView", "没有找到麦克风");
        break;
    case VideoWriter::OpenError::None:
        reason = QT_TRANSLATE_NOOP("VideoView", "未知错误");
        break;
    }
    return QCoreApplication::translate("VideoView", "录制失败：%1")
        .arg(QCoreApplication::translate("VideoView", reason));
}

QString CaptureRules::RecoveredText(const QVector<RecordingRecovery::Recovered>& vecRecovered)
{
    QStringList lines;
    for (const RecordingRecovery::Recovered& recovered : vecRecovered) {
        const QString strFile = QDir::toNativeSeparators(recovered.strFile);
        const RecordingRepair::Result& result = recovered.result;
        switch (result.eOutcome) {
        case RecordingRepair::Outcome::Repaired: {
            // Rounded to the nearest second before splitting: 125.6 s becomes 126 and reads 2:06.
            // Minutes are not carried into hours.
            const int nSeconds = int(result.dSeconds + 0.5);
            const QString strLength =
                QStringLiteral("%1:%2").arg(nSeconds / 60).arg(nSeconds % 60, 2, 10, QLatin1Char('0'));
            lines << QCoreApplication::translate("VideoView", "上次未完成的录像已修复：%1（时长 %2）")
                         .arg(strFile, strLength);
            break;
        }
        case RecordingRepair::Outcome::NotAvi:
            lines << QCoreApplication::translate("VideoView",
                                                 "上次未完成的录像无法修复，文件保持原样：%1（不是AVI视频文件）")
                         .arg(strFile);
            break;
        case RecordingRepair::Outcome::NoPictures:
            lines << QCoreApplication::translate("VideoView",
                                                 "上次未完成的录像无法修复，文件保持原样：%1（文件里没有画面）")
                         .arg(strFile);
            break;
        case RecordingRepair::Outcome::WriteFailed:
            lines << QCoreApplication::translate("VideoView", "上次未完成的录像无法修复，文件保持原样：%1（%2）")
                         .arg(strFile, ProblemText(RecordingFile::Classify(result.nErrno), result.nErrno));
            break;
        // A cancelled repair adds no line, so a list holding nothing else gives an empty text.
        case RecordingRepair::Outcome::Cancelled:
            break;
        }
    }
    return lines.join(QLatin1Char('\n'));
}
