// The settings record's one pointer.
#include "shell/settings_record.h"

Settings* AppSettings = nullptr;
