// The application object: it loads the menus and builds the frame as main
// window, loads the two accelerator tables, and destroys the menus at the end.
#pragma once

#include "platform/owl.h"

class MainApplication : public owl::Application {
  public:
    explicit MainApplication(const char* name);
    ~MainApplication() override; // the four menus, then the library's clean-up

    void InitMainWindow() override;
    bool InitInstance() override;
};
