// The Preferences dialog: moves the user-interface and saving options
// between its controls and the settings record; Save prefs writes the INI
// file at once. The frame applies the result after OK.
#pragma once

#include "common/dialog_base.h"

// Control ids of the "PREFS" template.
constexpr int IDC_PREFS_LISTPOS = 101;
constexpr int IDC_PREFS_TOOLBAR = 102;
constexpr int IDC_PREFS_COLORSET = 103;
constexpr int IDC_PREFS_DEFAULTCHAR = 104;
constexpr int IDC_PREFS_SAVE = 147;
constexpr int IDC_PREFS_AUTOFILEOPEN = 151;
constexpr int LOAD_CHAR_STRING_LIMIT = 20;

class PrefsDialog : public DialogBase {
  public:
    PrefsDialog(owl::Window* parent, DialogPosition* position);

    void SetupWindow() override;
    void DefaultDialogPlacement() override;
    virtual int TransferPrefsToSettings();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmSavePrefs(owl::Message& msg);
    void CmHelp(owl::Message& msg);
};
