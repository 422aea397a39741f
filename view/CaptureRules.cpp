#include "view/CaptureRules.h"

#include <QCoreApplication>
#include <QFileInfo>

QSize CaptureRules::SnapshotSize(int nSaveResolution)
{
    switch (nSaveResolution) {
    case 0: return QSize(1920, 1080);
    case 1: return QSize(1600, 1200);
    case 2: return QSize(2592, 1544);
    default: return QSize();
    }
}

int CaptureRules::FrameRate(int nFps)
{
    static const int kRates[] = {10, 16, 20, 25};
    if (nFps < 0 || nFps > 3)
        return 20;
    return kRates[nFps];
}

CaptureRules::RecordFormat CaptureRules::RecordFormatFor(int nRecordResolution, int nFrameWidth,
                                                         int nFrameHeight)
{
    switch (nRecordResolution) {
    case 0: return RecordFormat{1280, 720, 1024};
    case 1: return RecordFormat{1920, 1080, 3072};
    default:
        if (nFrameWidth < 1280 || nFrameHeight < 720)
            return RecordFormat{nFrameWidth, nFrameHeight, 2048};
        return RecordFormat{1280, 720, 2048};
    }
}

QString CaptureRules::FreeFileName(const QString& strFolder, const QDateTime& time,
                                   const QString& strSuffix)
{
    const QString stem = strFolder + time.toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString name = stem + strSuffix;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QLatin1Char('-') + QString::number(n) + strSuffix;
    return name;
}

QString CaptureRules::OpenErrorText(VideoWriter::OpenError eError)
{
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
