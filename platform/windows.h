// The whole platform layer in one include: the program's code includes this.
#pragma once

#include "platform/wintypes.h"
#if __has_include("platform/kernel.h")
#include "platform/kernel.h"
#endif
#if __has_include("platform/user.h")
#include "platform/user.h"
#endif
#if __has_include("platform/gdi.h")
#include "platform/gdi.h"
#endif
#if __has_include("platform/dialogs.h")
#include "platform/dialogs.h"
#endif
#if __has_include("platform/menus.h")
#include "platform/menus.h"
#endif
#if __has_include("platform/services.h")
#include "platform/services.h"
#endif
#if __has_include("platform/owl.h")
#include "platform/owl.h"
#endif
