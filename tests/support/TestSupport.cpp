#include "support/TestSupport.h"

#include <QDir>

namespace TestSupport {

QString SourcePath(const QString& relative)
{
    return QDir(QString::fromLocal8Bit(qgetenv("STAGORA_SOURCE_DIR"))).filePath(relative);
}

QString BinaryPath(const QString& relative)
{
    return QDir(QString::fromLocal8Bit(qgetenv("STAGORA_BINARY_DIR"))).filePath(relative);
}

} // namespace TestSupport
