// The subroutine dialogs and their preview pane.
#include "editor/subroutine_dialogs.h"

#include "common/colour_scheme.h"
#include "common/edit_record.h"
#include "common/program_handles.h"
#include "common/text_routines.h"
#include "common/window_routines.h"
#include "document/char_statistics.h"
#include "font/glyph_program.h"
#include "font/type1_font.h"
#include "outline/display_list.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/kernel.h"

#include <cstdlib>

namespace {

constexpr int FIRST_LISTED_SUBR = 4;

void SetText(HWND dialog, int id, const std::string& text) {
    SetDlgItemText(dialog, id, text.c_str());
}

void Enable(HWND dialog, int id, bool on) {
    EnableWindow(GetDlgItem(dialog, id), on);
}

} // namespace

SubrPreview::SubrPreview(EditRecord* record, Type1Font* font, owl::Window* parent,
                         const char* title)
    : owl::Window(parent, title), Record(record), Font(font) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    int x = 67, y = 11, w = 201, h = 195;
    if (parent && parent->Handle())
        DialogUnitsToPixels(parent->Handle(), x, y, w, h);
    Attr.X = x;
    Attr.Y = y;
    Attr.W = w;
    Attr.H = h;
}

void SubrPreview::GetWindowClass(WNDCLASS& wc) {
    owl::Window::GetWindowClass(wc);
    wc.hbrBackground = AreaBrush;
}

void SubrPreview::PaintSubrBackground(HDC dc) {
    RECT r;
    GetClientRect(Handle(), &r);
    HGDIOBJ pen = SelectObject(dc, NullPen ? NullPen : GetStockObject(NULL_PEN));
    HGDIOBJ brush = SelectObject(dc, AreaBrush ? AreaBrush : GetStockObject(WHITE_BRUSH));
    Rectangle(dc, -1, -1, r.right + 2, r.bottom + 2);
    SelectObject(dc, pen);
    SelectObject(dc, brush);
}

void SubrPreview::DrawSubrItems(HDC dc) {
    if (!Record)
        return;
    const HDC saved = Record->CurrentDC;
    Record->CurrentDC = dc;
    for (DisplayItem* item : Record->DrawingList)
        item->DrawItem(dc);
    Record->CurrentDC = saved;
}

void SubrPreview::Paint(HDC dc, PAINTSTRUCT&) {
    PaintSubrBackground(dc);
    if (Record)
        SetPreviewMapping(*Record, Handle(), dc);
    if (HasItems)
        DrawSubrItems(dc);
}

void SubrPreview::ShowSubr(bool hasItems) {
    HasItems = hasItems;
    HDC dc = GetDC(Handle());
    if (!dc)
        return;
    PaintSubrBackground(dc);
    if (Record)
        SetPreviewMapping(*Record, Handle(), dc);
    DrawSubrItems(dc);
    ReleaseDC(Handle(), dc);
}

void SubrPreview::ClearSubrPreview() {
    HDC dc = GetDC(Handle());
    if (!dc)
        return;
    PaintSubrBackground(dc);
    ReleaseDC(Handle(), dc);
}

SubrInsertDialog::SubrInsertDialog(EditRecord* record, Type1Font* font, int16_t* number,
                                   owl::Window* parent, DialogPosition* position,
                                   const char* templateName)
    : DialogBase(parent, templateName, position), Record(record), Font(font), Number(number) {}

OWL_DEFINE_RESPONSE_TABLE(SubrInsertDialog, DialogBase,
                          owl::OnCommand(IDOK, &SubrInsertDialog::CmOk),
                          owl::OnChild(IDC_SUBR_INSERT, &SubrInsertDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &SubrInsertDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &SubrInsertDialog::CmHelp),
                          owl::OnChild(IDC_SUBR_LIST, &SubrInsertDialog::ListNotify));

void SubrInsertDialog::SetupWindow() {
    FillSubrList();
    DialogBase::SetupWindow();
    CreateSubrPreview();
    PreviewSelectedSubr();
}

void SubrInsertDialog::CreateSubrPreview() {
    Preview = new SubrPreview(Record, Font, this, "");
    if (Preview->Create())
        PreviewWindow = Preview->Handle();
}

void SubrInsertDialog::FillSubrList() {
    SendDlgItemMessage(Handle(), IDC_SUBR_LIST, LB_RESETCONTENT, 0, 0);
    if (!Font)
        return;
    for (int n = FIRST_LISTED_SUBR; n < Font->SubrCount; ++n) {
        const std::string text = std::to_string(n);
        SendDlgItemMessage(Handle(), IDC_SUBR_LIST, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(text.c_str()));
    }
    if (Font->SubrCount > FIRST_LISTED_SUBR && Number)
        SendDlgItemMessage(Handle(), IDC_SUBR_LIST, LB_SETCURSEL,
                           static_cast<WPARAM>(*Number - FIRST_LISTED_SUBR), 0);
}

int16_t SubrInsertDialog::SelectedSubrNumber() {
    const LRESULT i = SendDlgItemMessage(Handle(), IDC_SUBR_LIST, LB_GETCURSEL, 0, 0);
    if (i < 0)
        return -1;
    char text[32] = "";
    SendDlgItemMessage(Handle(), IDC_SUBR_LIST, LB_GETTEXT, static_cast<WPARAM>(i),
                       reinterpret_cast<LPARAM>(text));
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end != text && *end == '\0' ? static_cast<int16_t>(n) : -1;
}

void SubrInsertDialog::PreviewSelectedSubr() {
    if (!Font || Font->SubrCount <= FIRST_LISTED_SUBR || !Record)
        return;
    int n = SelectedSubrNumber();
    if (n < FIRST_LISTED_SUBR)
        n = Record->SubrDialogNumber;
    // Never a subroutine outside the table: with nothing selected and a
    // remembered number beyond it, the first listed one is shown.
    if (n < FIRST_LISTED_SUBR || n >= Font->SubrCount)
        n = FIRST_LISTED_SUBR;
    if (Parent())
        SendMessage(Parent()->Handle(), UM_PREVIEWSUBR, static_cast<WPARAM>(n),
                    static_cast<LPARAM>(PreviewWindow));
    if (Preview)
        Preview->ShowSubr(!Record->DrawingList.empty());
    ShowInsertState();
}

std::string SubrInsertDialog::CallersText(int n) const {
    std::string text;
    for (int i = 0; Font && i < Font->GlyphCount; ++i) {
        const GlyphProgram* g = Font->GlyphAt(i);
        if (!g || !g->CallsSubr(n))
            continue;
        std::string name = g->ProgramName;
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        text += (text.empty() ? " " : "\r\n ") + name;
    }
    return text.substr(0, SUBR_CALLERS_LIMIT);
}

void SubrInsertDialog::ShowInsertState() {
    const CommandSummary* s = Record ? Record->SubrSummary : nullptr;
    if (!s)
        return;
    UINT kind = 0, state = 0;
    bool insertable = false;
    const SelectionCounts& sel = Record->SelectionStatistics;
    if (s->OpenOnly) {
        kind = IDS_SUBR_FRAGMENT;
        if (sel.SelectedCommands == 1) {
            insertable = sel.SelectedPathCommands == 1;
            state = insertable ? IDS_SUBR_INSERT_AFTER : IDS_SUBR_NOT_SUITABLE;
        } else {
            state = sel.SelectedCommands == 0 ? IDS_SUBR_NONE_SELECTED : IDS_SUBR_MORE_SELECTED;
        }
    } else if (s->StemsOnly) {
        kind = IDS_SUBR_HINTING;
        state = IDS_SUBR_INSERT_START;
        insertable = true;
    } else if (s->UnclosedPaths || s->SurplusClosepaths || (s->PathsOnly && !s->HasStems)) {
        kind = IDS_SUBR_SEPARATE;
        state = IDS_SUBR_INSERT_END;
        insertable = true;
    } else {
        kind = IDS_SUBR_MIXED;
        state = IDS_SUBR_NOT_INSERTABLE;
    }
    SetText(Handle(), IDC_SUBR_STATE, LoadText(kind) + " - " + LoadText(state));
    SetText(Handle(), IDC_SUBR_CALLERS, CallersText(SelectedSubrNumber()));
    Enable(Handle(), IDC_SUBR_INSERT, insertable);
}

void SubrInsertDialog::CmOk(owl::Message&) {
    if (Number)
        *Number = SelectedSubrNumber();
    CloseDialog(IDOK);
}

void SubrInsertDialog::CmCancel(owl::Message&) {
    if (Number)
        *Number = SelectedSubrNumber();
    CloseDialog(IDCANCEL);
}

void SubrInsertDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Teilpfad einf\xC3\xBCgen"));
}

void SubrInsertDialog::ListNotify(owl::Message& msg) {
    if (msg.NotifyCode() == LBN_SELCHANGE)
        PreviewSelectedSubr();
}

SubrSaveDialog::SubrSaveDialog(EditRecord* record, Type1Font* font, GlyphProgram* program,
                               int16_t* newNumber, const CommandSummary* summary, int16_t* number,
                               owl::Window* parent, DialogPosition* position,
                               const char* templateName)
    : SubrInsertDialog(record, font, number, parent, position, templateName), Program(program),
      SelectionSummary(summary), NewNumber(newNumber) {}

OWL_DEFINE_RESPONSE_TABLE(SubrSaveDialog, SubrInsertDialog,
                          owl::OnChild(IDC_SUBR_NEW, &SubrSaveDialog::CmNew),
                          owl::OnChild(IDC_SUBR_OVERWRITE, &SubrSaveDialog::CmOverwrite),
                          owl::OnChild(IDC_SUBR_DELETE, &SubrSaveDialog::CmDelete),
                          owl::OnChild(ID_HELP_BUTTON, &SubrSaveDialog::CmHelp));

void SubrSaveDialog::ShowInsertState() {
    const CommandSummary* s = Record ? Record->SubrSummary : nullptr;
    if (!s || !SelectionSummary)
        return;
    const CommandSummary& t = *SelectionSummary;
    struct Row {
        bool applies;
        UINT kind;
        bool inSelection;
    } rows[] = {
        {s->OpenOnly != 0, IDS_SUBR_SAVE_FRAGMENT, t.OpenOnly != 0},
        {s->StemsOnly != 0, IDS_SUBR_HINTING, t.StemsOnly != 0},
        {s->PathsOnly && !s->HasStems, IDS_SUBR_SEPARATE, t.PathsOnly != 0},
        {s->UnclosedPaths && !s->HasStems, IDS_SUBR_PATH_START, t.UnclosedPaths != 0},
        {s->SurplusClosepaths && !s->HasStems, IDS_SUBR_PATH_END, t.SurplusClosepaths != 0},
    };
    UINT kind = IDS_SUBR_MIXED, state = IDS_SUBR_NOT_OVERWRITABLE;
    bool overwritable = false;
    for (const Row& r : rows)
        if (r.applies) {
            kind = r.kind;
            overwritable = r.inSelection;
            state = overwritable ? IDS_SUBR_OVERWRITABLE : IDS_SUBR_NOT_OVERWRITABLE;
        }
    const int n = SelectedSubrNumber();
    SetText(Handle(), IDC_SUBR_STATE, LoadText(kind) + " - " + LoadText(state));
    SetText(Handle(), IDC_SUBR_CALLERS, CallersText(n));
    const bool listed = SendDlgItemMessage(Handle(), IDC_SUBR_LIST, LB_GETCOUNT, 0, 0) > 0;
    Enable(Handle(), IDC_SUBR_OVERWRITE, overwritable && listed && n >= FIRST_LISTED_SUBR);
    Enable(Handle(), IDC_SUBR_DELETE,
           Font && n >= FIRST_LISTED_SUBR && n >= Font->SubrCount - 1 && CallersText(n).empty());
}

void SubrSaveDialog::CmNew(owl::Message&) {
    if (!Font || !Parent())
        return;
    const int16_t n = Font->SubrCount;
    if (NewNumber)
        *NewNumber = n;
    SendMessage(Parent()->Handle(), UM_CREATESUBR, static_cast<WPARAM>(n),
                reinterpret_cast<LPARAM>(Program));
    // Listed only when the font took it.
    if (Font->SubrCount > n) {
        const std::string text = std::to_string(n);
        SendDlgItemMessage(Handle(), IDC_SUBR_LIST, LB_ADDSTRING, 0,
                           reinterpret_cast<LPARAM>(text.c_str()));
        SendDlgItemMessage(Handle(), IDC_SUBR_LIST, LB_SETCURSEL,
                           static_cast<WPARAM>(n - FIRST_LISTED_SUBR), 0);
    }
    PreviewSelectedSubr();
}

void SubrSaveDialog::CmOverwrite(owl::Message&) {
    const int n = SelectedSubrNumber();
    if (n >= FIRST_LISTED_SUBR && Parent())
        SendMessage(Parent()->Handle(), UM_CREATESUBR, static_cast<WPARAM>(n),
                    reinterpret_cast<LPARAM>(Program));
    PreviewSelectedSubr();
}

void SubrSaveDialog::CmDelete(owl::Message&) {
    const int n = SelectedSubrNumber();
    if (n < FIRST_LISTED_SUBR || !Parent() || !Font)
        return;
    SendMessage(Parent()->Handle(), UM_DELETESUBR, static_cast<WPARAM>(n), 0);
    FillSubrList();
    SendDlgItemMessage(Handle(), IDC_SUBR_LIST, LB_SETCURSEL,
                       static_cast<WPARAM>(Font->SubrCount - 1 - FIRST_LISTED_SUBR), 0);
    PreviewSelectedSubr();
}

void SubrSaveDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Teilpfad erstellen"));
}
