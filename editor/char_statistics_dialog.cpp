// The character statistics dialog.
#include "editor/char_statistics_dialog.h"

#include "common/program_handles.h"
#include "document/char_statistics.h"
#include "editor/glyph_preview.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <string>

CharStatisticsDialog::CharStatisticsDialog(EditRecord& record, Type1Font& font,
                                           const CharStatisticsRecord& statistics,
                                           owl::Window* parent, const char* templateName,
                                           DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record), Font(font),
      Statistics(statistics) {}

OWL_DEFINE_RESPONSE_TABLE(CharStatisticsDialog, DialogBase,
                          owl::OnCommand(IDCANCEL, &CharStatisticsDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &CharStatisticsDialog::CmHelp));

void CharStatisticsDialog::SetupWindow() {
    DialogBase::SetupWindow();
    const CharStatisticsRecord& s = Statistics;
    auto text = [&](int id, const std::string& t) { SetDlgItemText(Handle(), id, t.c_str()); };
    text(101, s.GlyphName);
    text(102, s.KeyLabel);
    text(110, std::to_string(s.MemoryUsed) + " Bytes");
    std::string subrs;
    for (int i = 0; i < s.SubrCount && i < STATISTICS_SUBR_LIMIT; ++i)
        subrs += (i ? ", " : "") + std::to_string(s.SubrNumbers[i]);
    text(401, subrs);
    if (s.IsComposite)
        text(402, s.BaseName + " + " + s.AccentName);
    const struct {
        int id;
        int16_t value;
    } numbers[] = {{103, s.PathCount},       {104, s.SubrCount},      {105, s.CommandCount},
                   {106, s.CurveCount},      {107, s.LineCount},      {108, s.FlexCount},
                   {109, s.HintCount},       {302, s.LowerEdge},      {303, s.UpperEdge},
                   {301, s.Height},          {202, s.LeftEdge},       {203, s.RightEdge},
                   {201, s.Width},           {309, s.CharacterWidth}, {310, s.LeftSidebearing},
                   {311, s.RightSidebearing}};
    for (const auto& n : numbers)
        text(n.id, std::to_string(n.value));
    Preview = new GlyphPreview(&Record, &Font, this, "");
    Preview->Create();
    Preview->PlacePreview(172, 8, 37, 40);
    Preview->ShowGlyph(s.GlyphName);
}

void CharStatisticsDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

void CharStatisticsDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Statistik"));
}
