/*
 * Holds the program's menus in globals: the bars must be loaded before the frame is constructed,
 * since SV_StartMenu is handed to it there, and the destructor leaves all six menu handles zero.
 */
#include "shell/main_application.h"

#include "platform/kernel.h"
#include "platform/menus.h"
#include "shell/app_globals.h"
#include "shell/frame_window.h"

MainApplication::MainApplication(const char* name)
    : owl::Application(name, platform::ProgramInstance()) {}

MainApplication::~MainApplication() {
    for (HMENU* menu : {&KerningMenu, &LB_PopupMenu, &SV_StartMenu, &SV_MainMenu}) {
        if (*menu)
            DestroyMenu(*menu);
        *menu = 0;
    }
    // These two popups are submenus of bars just destroyed, and DestroyMenu takes submenus along,
    // so they are only cleared; destroying them here would free them twice.
    SV_MainMenuWindowPopup = 0;
    KerningMenuWindowPopup = 0;
}

void MainApplication::InitMainWindow() {
    HINSTANCE program = platform::ProgramInstance();
    SV_StartMenu = LoadMenu(program, "SV_StartMenu");
    LB_PopupMenu = LoadMenu(program, "LB_PopupMenu");
    SV_MainMenu = LoadMenu(program, "SV_MainMenu");
    SV_MainMenuWindowPopup = SV_MainMenu ? GetSubMenu(SV_MainMenu, 5) : 0;
    KerningMenu = LoadMenu(program, "KerningMenu");
    KerningMenuWindowPopup = KerningMenu ? GetSubMenu(KerningMenu, 5) : 0;
    MainWindow = new FrameWindow("Tessaril", SV_StartMenu);
}

bool MainApplication::InitInstance() {
    bool ok = owl::Application::InitInstance();
    HINSTANCE program = platform::ProgramInstance();
    Acc_FileWindow = LoadAccelerators(program, "Acc_FileWindow");
    Acc_KernWindow = LoadAccelerators(program, "Acc_KernWindow");
    HAccTable = Acc_KernWindow;
    return ok;
}
