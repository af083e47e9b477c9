// The modeless progress box of long operations: a percent bar that advances
// without a message loop and a Cancel button that the operation polls.
#pragma once

#include "common/dialog_base.h"

constexpr int ID_PROGRESS_BAR = 151;

class ProgressDialog : public DialogBase {
  public:
    // Every caller passes "BREAK".
    ProgressDialog(owl::Window* parent, const char* templateName, DialogPosition* position);
    // Gives the activation back to the window that was active before.
    ~ProgressDialog() override;

    HWND SavedActiveWindow = 0;
    int16_t PreviousPercent = -1;
    int16_t CurrentPercent = -1;

    // Always centred; the remembered position is not used.
    void PlaceDialog() override;
    // Clamped to 0..100; the bar is redrawn at once.
    virtual void SetProgress(int percent);

    void SetupWindow() override; // the set-up, then the arrow cursor

    OWL_DECLARE_RESPONSE_TABLE()
    void WMDrawItem(owl::Message& msg);
};

// A press or key waiting for the box's Cancel button (both looked for and
// removed); other input stays queued.
bool ProgressAborted(ProgressDialog* box);
