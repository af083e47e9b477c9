// The library's start-up, exit procedure and export table: loading it
// registers the UpDownButton class; freeing it takes the class away again,
// since the window procedure goes with the library's code.
#include "controls/svcc_internal.h"

namespace svcc {
namespace {

BOOL Startup(HINSTANCE module) {
    SetLibraryInstance(module);
    RegisterUpDownClass();
    return TRUE;
}

int Wep(int) {
    UnregisterClass(UPDOWN_CLASS, LibraryInstance());
    return 1;
}

template <class Proc> FARPROC Export(Proc proc) {
    return reinterpret_cast<FARPROC>(proc);
}

const platform::ModuleExport exports[] = {
    {SVCC_ORD_WEP, "WEP", Export(&Wep)},
    {SVCC_ORD_LISTCLASSES, "LISTCLASSES", Export(&ListClasses)},
    {SVCC_ORD_WINFN, "UPDOWNBUTTONWINFN", Export(&UpDownButtonWinFn)},
    {SVCC_ORD_CLASSINFO, nullptr, Export(&GetUpDownClassInfo)},
    {SVCC_ORD_STYLEDLGPROC, nullptr, Export(&UpDownStyleDlgProc)},
    {SVCC_ORD_EDITSTYLE, nullptr, Export(&EditUpDownStyle)},
    {SVCC_ORD_STYLEFLAGS, nullptr, Export(&GetUpDownStyleFlags)},
};

struct Registration {
    Registration() {
        platform::RegisterModuleEntry(&Startup, &Wep);
        platform::RegisterModuleOrdinals(exports, sizeof exports / sizeof exports[0]);
    }
} registration;

} // namespace
} // namespace svcc
