// The Grid dialog: the distance and the offset of the custom snap grid, kept
// in the settings' RasterWidth, RasterOriginX and RasterOriginY.
#pragma once

#include "common/dialog_base.h"

constexpr int IDC_GRID_DISTANCE = 150;
constexpr int IDC_GRID_OFFSET_X = 151;
constexpr int IDC_GRID_OFFSET_Y = 152;
constexpr int IDC_GRID_OFFSET_X_SPIN = 251;
constexpr int IDC_GRID_OFFSET_Y_SPIN = 252;
constexpr int GRID_DIALOG_POSITION = 45;

class GridDialog : public DialogBase {
  public:
    GridDialog(owl::Window* parent, const char* templateName = "SETRASTERWIDTH",
               DialogPosition* position = nullptr);

    void SetupWindow() override;
    void DefaultDialogPlacement() override;

    OWL_DECLARE_RESPONSE_TABLE()
    // Checks distance, offset x and offset y in that order; each valid one
    // is stored, the first bad one is reported and the dialog stays open.
    void CmOk(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdOffsetXSpin(owl::Message& msg);
    void IdOffsetYSpin(owl::Message& msg);
};
