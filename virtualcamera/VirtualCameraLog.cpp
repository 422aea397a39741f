#include "virtualcamera/VirtualCameraLog.h"

Q_LOGGING_CATEGORY(lcVirtualCamera, "stagora.virtualcamera", QtWarningMsg)
