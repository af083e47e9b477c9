// Character > Statistics: the counts and dimensions the document collected
// for one glyph, shown read-only beside a preview of the glyph.
#pragma once

#include "common/dialog_base.h"

struct CharStatisticsRecord;
struct EditRecord;
class GlyphPreview;
class Type1Font;

class CharStatisticsDialog : public DialogBase {
  public:
    CharStatisticsDialog(EditRecord& record, Type1Font& font,
                         const CharStatisticsRecord& statistics, owl::Window* parent,
                         const char* templateName, DialogPosition* position);

    EditRecord& Record;
    Type1Font& Font;
    const CharStatisticsRecord& Statistics;
    GlyphPreview* Preview = nullptr; // a child window, destroyed with the dialog

    void SetupWindow() override;

    OWL_DECLARE_RESPONSE_TABLE()
    void CmCancel(owl::Message& msg);
    void CmHelp(owl::Message& msg);
};
