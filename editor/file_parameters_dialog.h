// Font > File Parameter: the font-wide values of the font dictionary that
// are not names (weight, version, angle, stems, underline, stem snaps, the
// alignment zones and their parameters, the pitch and bold flags) and the
// style class of the PFM header.
#pragma once

#include "common/dialog_base.h"
#include "font/font_dictionary.h"

#include <array>
#include <string>

struct EditRecord;
class Type1Font;

class FileParametersDialog : public DialogBase {
  public:
    FileParametersDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                         const char* templateName, DialogPosition* position);

    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;
    int InitialStyle = 0; // the radio button checked at the start
    bool InitialProportional = false;
    bool InitialForceBold = false;
    // Working copies: Blue Values, Other Blues, Family Blues, Family Other Blues.
    std::array<BluePairs, 4> Zones;
    int ShownZoneList = 0;
    StemSnapList SnapH, SnapV;

    void SetupWindow() override;
    virtual void ClearZoneFields();
    // Rows of list `index` from its working copy.
    virtual void ShowZones(int index);
    virtual void ShowStemSnaps();
    virtual void ShowBlueScaleShiftFuzz();
    // The rows back into the working copy of list `index`: sorted, each pair
    // bottom first. False (nothing changed) when two pairs overlap.
    virtual bool ReadZones(int index);
    // Checks every field and, only when all are valid, stores them: 0, or
    // -1 after the first bad field's message (nothing stored).
    virtual int StoreFileParameters();
    // Whether the last successful store changed anything.
    bool Changed = false;

    OWL_DECLARE_RESPONSE_TABLE()
    void OnZoneList(owl::Message& msg);
    void CmOkParameters(owl::Message& msg);
    void CmFileHeader(owl::Message& msg);
    void CmHelp(owl::Message& msg);

  private:
    // The texts the fields were given, to tell the user's changes.
    std::array<std::string, 16> ShownTexts;
};

// The numbers of a stem-snap field: each run of number characters read as
// a real and rounded, 1..9999, at most 12, sorted.
StemSnapList ReadStemSnapText(const std::string& text);
// A Blue Scale field: below 1 the real value itself, from 1 on the integer
// form n standing for (n - 0.49) / 240. False when it is no number.
bool ReadBlueScaleText(const std::string& text, double& blueScale);
