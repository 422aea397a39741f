/*
 * Holds the single definitions behind the categories that LogCategories.h declares.
 */
#include "sources/LogCategories.h"

Q_LOGGING_CATEGORY(lcPhone, "stagora.phone", QtWarningMsg)
Q_LOGGING_CATEGORY(lcFfmpeg, "stagora.ffmpeg", QtWarningMsg)
