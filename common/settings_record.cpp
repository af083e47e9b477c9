// The settings record's one pointer.
#include "common/settings_record.h"

Settings* AppSettings = nullptr;
