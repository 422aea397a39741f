#include "sources/CameraLog.h"

Q_LOGGING_CATEGORY(lcCamera, "stagora.camera", QtWarningMsg)
