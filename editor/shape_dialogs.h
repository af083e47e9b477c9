// The Rectangle and Ellipse dialogs: the size of the shape the drawing tools
// insert at a click, its corner radius or rounding, and whether it grows from
// its centre and runs as an inner contour. Both read and write the shared
// values in ToolDialogValues.
#pragma once

#include "common/dialog_base.h"
#include "common/private_messages.h"

struct EditRecord;
class Type1Font;

// Control ids of the DRAWRECTANGLE and DRAWELLIPSE templates.
constexpr int IDC_SHAPE_WIDTH = 101;
constexpr int IDC_SHAPE_HEIGHT = 102;
constexpr int IDC_SHAPE_THIRD = 103; // corner radius or rounding
constexpr int IDC_SHAPE_WIDTH_SPIN = 201;
constexpr int IDC_SHAPE_HEIGHT_SPIN = 202;
constexpr int IDC_SHAPE_THIRD_SPIN = 203;
constexpr int IDC_SHAPE_FROMCENTRE = 301;
constexpr int IDC_SHAPE_INNERCONTOUR = 302;

// What the two dialogs share; the third field is each one's own.
class ShapeDialog : public DialogBase {
  public:
    // The third field: its range, the up-down fallback and step, its message.
    struct ThirdField {
        int minimum, maximum, fallback, step;
        int message;
        int16_t* value;
        const char* helpKey;
    };

    ShapeDialog(EditRecord* record, Type1Font* font, owl::Window* parent, const char* templateName,
                DialogPosition* position, const ThirdField& third);

    EditRecord* Record = nullptr; // the document's; not used by the dialog
    Type1Font* Font = nullptr;

    void SetupWindow() override;
    // Reads and checks the three fields; when all are valid stores them and
    // the two flags in ToolDialogValues and answers 0, otherwise shows the
    // first bad field's message and answers -1 (nothing stored).
    virtual int TransferShapeValues();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
    void IdWidthSpin(owl::Message& msg);
    void IdHeightSpin(owl::Message& msg);
    void IdThirdSpin(owl::Message& msg);

  private:
    ThirdField Third;
};

class RectangleDialog : public ShapeDialog {
  public:
    RectangleDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                    DialogPosition* position, const char* templateName = "DRAWRECTANGLE");
};

class EllipseDialog : public ShapeDialog {
  public:
    EllipseDialog(EditRecord* record, Type1Font* font, owl::Window* parent,
                  DialogPosition* position, const char* templateName = "DRAWELLIPSE");
};

// Reads a numeric field as the shape dialogs do: the whole text, blanks
// around it allowed, as a whole decimal number with an optional sign (never
// only its first characters, which would take "   12345" for 123). False when
// the text is anything else or has more than nine digits.
bool ReadShapeField(const std::string& text, int& value);
