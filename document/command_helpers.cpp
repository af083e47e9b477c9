// Small operations on the command list that the other operations, the
// windows and the dialogs build on: selecting, finding the selection,
// classifying programs, flexes as curves, and the statistics of one glyph.
#include "document/char_document.h"

#include "common/colour_scheme.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/window_routines.h"
#include "document/character_runs.h"
#include "document/document_dialogs.h"
#include "document/document_texts.h"
#include "font/charstring_encoder.h"
#include "font/encoding_table.h"
#include "font/operand_stack.h"
#include "outline/charstring_reader.h"
#include "outline/display_list.h"
#include "outline/outline_command.h"
#include "platform/user.h"

#include <algorithm>

namespace {

// A device context of the owner window mapped for glyph drawing in the
// record's CurrentDC while the object lives (none without an owner).
class GlyphDC {
  public:
    explicit GlyphDC(EditRecord& r) : r_(r), saved_(r.CurrentDC) {
        dc_ = r.OwnerWindow ? GetDC(r.OwnerWindow) : 0;
        r.CurrentDC = dc_;
        if (dc_)
            SetGlyphMapping(r, dc_);
    }
    ~GlyphDC() {
        if (dc_)
            ReleaseDC(r_.OwnerWindow, dc_);
        r_.CurrentDC = saved_;
    }
    GlyphDC(const GlyphDC&) = delete;
    GlyphDC& operator=(const GlyphDC&) = delete;

  private:
    EditRecord& r_;
    HDC saved_;
    HDC dc_ = 0;
};

// The reading state of the loaded character, kept while another program is
// read through the same record (its hsbw would overwrite the width).
class ReaderStateKept {
  public:
    explicit ReaderStateKept(EditRecord& r)
        : r_(r), point_(r.CurrentPoint), start_(r.SubpathStart), exactX_(r.ExactPointX),
          exactY_(r.ExactPointY), sbx_(r.SidebearingX), sby_(r.SidebearingY), advX_(r.AdvanceX),
          advY_(r.AdvanceY), composite_(r.IsCompositeFlag) {}
    ~ReaderStateKept() {
        r_.CurrentPoint = point_;
        r_.SubpathStart = start_;
        r_.ExactPointX = exactX_;
        r_.ExactPointY = exactY_;
        r_.SidebearingX = sbx_;
        r_.SidebearingY = sby_;
        r_.AdvanceX = advX_;
        r_.AdvanceY = advY_;
        r_.IsCompositeFlag = composite_;
    }
    ReaderStateKept(const ReaderStateKept&) = delete;
    ReaderStateKept& operator=(const ReaderStateKept&) = delete;

  private:
    EditRecord& r_;
    PointI16 point_, start_;
    double exactX_, exactY_;
    int16_t sbx_, sby_, advX_, advY_;
    uint8_t composite_;
};

// The box of the outline items in 1/8 units (empty: right < left).
BoxI16 ContourBox(const std::vector<DisplayItem*>& items) {
    BoxI16 box{EXTENT_EMPTY_LEFT, EXTENT_EMPTY_TOP, EXTENT_EMPTY_RIGHT, EXTENT_EMPTY_BOTTOM};
    for (DisplayItem* item : items)
        item->AddItemToContourBox(box);
    return box;
}

// The box into CalculatedFontBox and the dimensions in font units; false
// for an empty box (the dimensions then stay 0).
bool SetDimensions(const BoxI16& box, CharStatisticsRecord& s) {
    CalculatedFontBox = RenderedBox{};
    if (box.right < box.left)
        return false;
    CalculatedFontBox.Add(box.left, box.top);
    CalculatedFontBox.Add(box.right, box.bottom);
    s.LeftEdge = static_cast<int16_t>(box.left / 8);
    s.RightEdge = static_cast<int16_t>(box.right / 8);
    s.UpperEdge = static_cast<int16_t>(box.top / 8);
    s.LowerEdge = static_cast<int16_t>(box.bottom / 8);
    s.Width = static_cast<int16_t>(s.RightEdge - s.LeftEdge);
    s.Height = static_cast<int16_t>(s.UpperEdge - s.LowerEdge);
    s.LeftSidebearing = s.LeftEdge;
    return true;
}

} // namespace

int CharDocument::SelectAllCommands() {
    GlyphDC dc(*Record);
    for (OutlineCommand* c : Record->CommandList)
        c->SelectCommand();
    return 0;
}

int CharDocument::DeselectAllCommands() {
    GlyphDC dc(*Record);
    for (OutlineCommand* c : Record->CommandList)
        c->DeselectCommand();
    return 0;
}

int CharDocument::FirstSelectedIndex() const {
    const auto& list = Record->CommandList;
    auto it = std::find_if(list.begin(), list.end(), [](auto* c) { return c->IsSelected(); });
    return it == list.end() ? -1 : (*it)->IndexInList();
}

int CharDocument::LastSelectedIndex() const {
    const auto& list = Record->CommandList;
    for (size_t i = list.size(); i-- > 0;)
        if (list[i]->IsSelected())
            return list[i]->IndexInList();
    return -1;
}

void CharDocument::ClassifyGlyphProgram(const GlyphProgram& program, CommandSummary& summary) {
    EditRecord& r = *Record;
    CommandCollection list;
    {
        ReaderStateKept kept(r);
        GlyphDC dc(r);
        CharstringReader reader(r, Font);
        reader.ResetCharstringReader();
        reader.ReadCharstring(list, program);
    }
    ClassifyCommands(list, summary);
    list.FreeAll();
}

int CharDocument::SyncSelectionMarks(CommandCollection& list, int first, int last) {
    const int end = std::min<int>(last, static_cast<int>(list.size()) - 1);
    for (int i = std::max(first, 0); i <= end; ++i)
        list[static_cast<size_t>(i)]->SelectCommand();
    for (int i = std::max(first, 0); i <= end; ++i)
        list[static_cast<size_t>(i)]->ExtendSelectionToSubrRun();
    for (OutlineCommand* c : list)
        if (c->Marked)
            c->SelectCommand();
    for (OutlineCommand* c : list)
        c->RepaintIfChanged();
    return 0;
}

int CharDocument::ConvertSelectedFlexToCurves() {
    auto& list = Record->CommandList;
    bool converted = false;
    for (bool again = true; again;) {
        again = false;
        for (OutlineCommand* c : list)
            if (c->IsSelected() && c->ConvertToCurves() == 0) {
                // The two curves now stand in front of it.
                list.FreeAt(static_cast<size_t>(list.IndexOf(c)));
                converted = again = true;
                break;
            }
    }
    RebuildDisplayList();
    return converted ? 0 : -1;
}

void CharDocument::InitCharStatistics(CharStatisticsRecord& record) {
    const std::string name = record.GlyphName;
    record = CharStatisticsRecord{};
    record.GlyphName = name;
}

bool CharDocument::CanMeasureOutlines() {
    if (OutlinePenReady())
        return true;
    // One message for a run, which stops after the glyph in hand.
    if (!UseGlyphSnapshot || !RunAborted)
        ShowMessage({static_cast<int>(IDS_NO_OUTLINE_PEN), ErrorCaption,
                     DocumentText(IDS_NO_OUTLINE_PEN), MB_ICONEXCLAMATION | MB_OK});
    if (UseGlyphSnapshot)
        RunAborted = 1;
    return false;
}

int CharDocument::CollectCharStatistics(CharStatisticsRecord& s) {
    if (s.GlyphName.empty())
        return 0;
    EditRecord& r = *Record;
    InitCharStatistics(s);
    if (!CanMeasureOutlines())
        return -1;
    GlyphProgram program("", 1000);
    if (Font->FontEncoding) {
        const int code = Font->FontEncoding->CodeOfName(s.GlyphName);
        if (code >= 0)
            s.KeyLabel = CharLabelTable.NameOfCode(code);
    }
    if (r.CharacterLoaded && r.CharacterName == s.GlyphName) {
        // The statistics show the edited, unstored state.
        EncodeCommandList(r.CommandList);
        Encoder.StoreEncoded(program);
    } else {
        Font->LoadCharstring(s.GlyphName, program);
    }
    s.MemoryUsed = static_cast<int16_t>(program.Length());

    ReaderStateKept kept(r);
    CommandCollection list;
    std::vector<DisplayItem*> items;
    Operands.ClearOperands();
    SubrCallStack.ResetBoundedStack();
    GlyphDC dc(r);
    CharstringReader reader(r, Font);
    reader.ResetCharstringReader();
    SeacAccentName.clear();
    SeacBaseName.clear();
    reader.ReadCharstring(list, program);
    for (OutlineCommand* c : list) {
        const int kind = c->Kind & 0xFF;
        if (kind == KIND_CLOSEPATH)
            ++s.PathCount;
        if ((kind >= 1 && kind <= 9) || (kind >= 13 && kind <= 42))
            ++s.CommandCount;
        if (kind == KIND_RRCURVETO || kind == KIND_VHCURVETO || kind == KIND_HVCURVETO)
            ++s.CurveCount;
        else if (kind >= KIND_RLINETO && kind <= KIND_VLINETO && c->Name != "sbw")
            ++s.LineCount;
        else if (kind == KIND_HFLEX || kind == KIND_VFLEX)
            ++s.FlexCount;
        else if (kind == KIND_HSTEM || kind == KIND_VSTEM)
            ++s.HintCount;
        else if (kind == KIND_HSBW)
            s.CharacterWidth = c->P1.x;
        for (int i = 1; i <= c->SubrChain.StackCount(); ++i) {
            const int16_t n = c->SubrChain.EntryAt(i).value;
            const auto used = s.SubrNumbers + s.SubrCount;
            if (n > 0 && std::find(s.SubrNumbers, used, n) == used &&
                s.SubrCount < STATISTICS_SUBR_LIMIT)
                s.SubrNumbers[s.SubrCount++] = n;
        }
        c->BuildDisplayItems(items);
    }
    if (r.IsCompositeFlag) {
        s.IsComposite = 1;
        s.AccentName = SeacAccentName;
        s.BaseName = SeacBaseName;
    }
    if (SetDimensions(ContourBox(items), s))
        s.RightSidebearing = static_cast<int16_t>(s.CharacterWidth - s.RightEdge);
    FreeDisplayList(items);
    list.FreeAll();
    return 0;
}

int CharDocument::MeasureOutlineExtent(CharStatisticsRecord& s) {
    InitCharStatistics(s);
    s.CharacterWidth = Record->AdvanceX;
    if (!CanMeasureOutlines())
        return -1;
    RebuildDisplayList();
    if (SetDimensions(ContourBox(Record->DisplayList), s))
        s.RightSidebearing = static_cast<int16_t>(Record->AdvanceX - s.RightEdge);
    return 0;
}

void CharDocument::ShowCharStatistics(const std::string& name, HWND parent) {
    HCURSOR old = SetCursor(LoadCursor(0, IDC_WAIT));
    auto statistics = std::make_unique<CharStatisticsRecord>();
    statistics->GlyphName = name;
    CollectCharStatistics(*statistics);
    SetCursor(old ? old : LoadCursor(0, IDC_ARROW));
    Dialogs().RunCharStatisticsDialog(parent, *Record, Font, *statistics);
}
