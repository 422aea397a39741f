#include "sources/phone/PhoneLog.h"

Q_LOGGING_CATEGORY(lcPhone, "stagora.phone", QtWarningMsg)
