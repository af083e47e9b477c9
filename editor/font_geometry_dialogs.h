// The character window's FontBox and FontMatrix dialogs: the font bounding
// box and the four guide heights, computed on request or taken from the
// files; and the FontMatrix as width, height and two slant angles, tried on
// the open views before it is kept.
#pragma once

#include "common/dialog_base.h"
#include "common/edit_record.h"

#include <string>

class Type1Font;

class FontBoxDialog : public DialogBase {
  public:
    // `owner` is the character window, which runs the calculations. The
    // dialog works on CurrentEditRecord.
    FontBoxDialog(Type1Font* font, owl::Window* owner, const char* templateName,
                  DialogPosition* position);

    Type1Font* Font = nullptr;
    EditRecord* Record = nullptr;
    BoxI16 SavedBox;
    GuideHeightSet SavedGuides;

    void SetupWindow() override;
    virtual void ClearBBoxFields();
    virtual void ShowBBox();
    virtual void ClearGuideFields();
    virtual void ShowGuides();
    virtual void ShowGuidePercents();
    virtual void ClearGuidePercents();
    // Checks every field first: 0 with the box (or guides) stored, or -1
    // after the first bad field's message (nothing stored).
    virtual int ReadBBox();
    virtual int ReadGuides();
    // The four guide heights when all are valid (0), without messages.
    virtual int TakeValidGuides();
    virtual void ShowFileBBox();
    virtual void ShowFileGuides();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmCalculateBox(owl::Message& msg);
    void CmCalculateGuides(owl::Message& msg);
    void CmFileValues(owl::Message& msg);
    void OnGuideField(owl::Message& msg);
    void CmOkBox(owl::Message& msg);
    void CmCancelBox(owl::Message& msg);
    void CmHelp(owl::Message& msg);

  private:
    // Font units per thousand of the em: the ranges follow the font's units.
    double UnitScale() const;
    int ReadGuideFields(bool report);
    bool Showing = false; // the program is filling the fields
};

class FontMatrixDialog : public DialogBase {
  public:
    FontMatrixDialog(EditRecord* record, Type1Font* font, owl::Window* owner,
                     const char* templateName, DialogPosition* position);

    EditRecord* Record = nullptr;
    Type1Font* Font = nullptr;
    double SavedMatrix[6] = {};

    void SetupWindow() override;
    void DefaultDialogPlacement() override;
    virtual void ClearMatrixFields();
    virtual void ShowMatrix(const double* matrix);
    // Checks all four fields first: 0 with m1..m4 stored, or -1 after the
    // first bad field's message (nothing stored).
    virtual int ReadMatrix();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmTest(owl::Message& msg);
    void CmOkMatrix(owl::Message& msg);
    void CmCancelMatrix(owl::Message& msg);
    void CmFileValues(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdWidthSpin(owl::Message& msg);
    void IdHeightSpin(owl::Message& msg);
    void IdAngleYSpin(owl::Message& msg);
    void IdAngleXSpin(owl::Message& msg);
};

// A range message of the box and guide fields with its limits scaled to
// the font's units: "-1000 and +2000" becomes "-2048 and +4096" at 2.048.
std::string ScaledRangeText(const std::string& text, double scale);
