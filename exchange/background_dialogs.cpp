// The template and background bitmap dialogs.
#include "exchange/background_dialogs.h"

#include "common/edit_record.h"
#include "common/file_dialog_base.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/settings_record.h"
#include "common/text_routines.h"
#include "editor/glyph_preview.h"
#include "exchange/background_layer.h"
#include "exchange/bitmap_open_dialog.h"
#include "exchange/bitmap_readers.h"
#include "font/clipboard_formats.h"
#include "font/glyph_program.h"
#include "font/type1_font.h"
#include "platform/dialogs.h"
#include "platform/kernel.h"

#include <strings.h>

#include <initializer_list>
#include <vector>

namespace {

// Bounds the offsets on both sides of zero and is also the greatest display height.
constexpr int OFFSET_LIMIT = 2000;
// Just enough for the longest valid entry, "-2000".
constexpr int FIELD_CHARACTERS = 5;
constexpr const char* ZERO_OFFSET = "   0";

std::string ItemText(HWND dialog, int id) {
    char buffer[64] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

void SetItemText(HWND dialog, int id, const std::string& text) {
    SetDlgItemText(dialog, id, text.c_str());
}

void EnableItems(HWND dialog, std::initializer_list<int> ids, bool enable) {
    for (int id : ids)
        EnableWindow(GetDlgItem(dialog, id), enable ? TRUE : FALSE);
}

bool Ticked(HWND dialog, int id) {
    return IsDlgButtonChecked(dialog, id) != 0;
}

void Tick(HWND dialog, int id, bool on) {
    CheckDlgButton(dialog, id, on ? 1 : 0);
}

// The position in the list carries the meaning: 0 is the dialog's own source, 1 the clipboard.
// FirstSourceChosen relies on it, so the entries must keep their order. The list is emptied first
// because the bitmap dialog runs this again after storing its settings.
void SetupSourceList(HWND dialog, int id, const char* first, bool firstChosen) {
    HWND list = GetDlgItem(dialog, id);
    SendMessage(list, CB_RESETCONTENT, 0, 0);
    for (const char* entry : {first, " ...from clipboard    "})
        SendMessage(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    SendMessage(list, CB_SETCURSEL, firstChosen ? 0 : 1, 0);
}

// With nothing selected the list answers -1, which counts as the clipboard.
bool FirstSourceChosen(HWND dialog, int id) {
    return SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0) == 0;
}

// A whole number of the field within the range, else its message and false
// (the focus goes back to the field so the user can mend it).
bool ReadRangeField(HWND dialog, int id, int minimum, int maximum, UINT message, int& value) {
    // The number is tested for its range only after it has been read; callers use the value only
    // when the result is true.
    if (ReadWholeNumber(ItemText(dialog, id), value) && value >= minimum && value <= maximum)
        return true;
    std::string text = LoadText(message);
    BWCCMessageBox(dialog, text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dialog, id));
    return false;
}

void LimitField(HWND dialog, int id) {
    SendDlgItemMessage(dialog, id, EM_LIMITTEXT, FIELD_CHARACTERS, 0);
}

// The extension of a path without its dot; empty when it has none.
std::string ExtensionWithoutDot(const std::string& path) {
    std::string extension = ExtensionOf(path);
    return extension.empty() ? extension : extension.substr(1);
}

// Removes blanks at both ends but no tabs. The list entry " A" gives "A", and text of nothing but
// blanks gives an empty string.
std::string TrimBlanks(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// "scans/a.bmp" gives "scans". A bare file name gives an empty folder, and LoadBitmapFile then
// offers its mask without a folder.
std::string FolderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

// ---------------------------------------------------------------------------
// What both share

LayerDialog::LayerDialog(EditRecord& record, Type1Font& font, BackgroundLayer& layer,
                         owl::Window* parent, const char* templateName, DialogPosition* position,
                         const char* helpKey)
    : DialogBase(parent, templateName, position), Record(record), Font(font), Layer(layer),
      helpKey_(helpKey) {}

OWL_DEFINE_RESPONSE_TABLE(LayerDialog, DialogBase, owl::OnCommand(IDOK, &LayerDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &LayerDialog::CmCancel),
                          owl::OnChild(IDC_LAYER_TEST, &LayerDialog::CmTest),
                          owl::OnChild(ID_HELP_BUTTON, &LayerDialog::CmHelp));

void LayerDialog::DefaultDialogPlacement() {
    PlaceBesideMainWindow(Parent() ? Parent()->Handle() : 0);
}

// Without a parent window there is no view to redraw and the call does nothing.
void LayerDialog::ShowLayerInView() {
    if (Parent())
        SendMessage(Parent()->Handle(), UM_REDRAWVIEW, 0, 0);
}

// A refused field has already shown its message, and the view then stays as it is.
void LayerDialog::CmTest(owl::Message&) {
    if (StoreLayerSettings() == 0)
        ShowLayerInView();
}

// Closes only when the settings were accepted. It asks for no redraw itself, unlike Test.
void LayerDialog::CmOk(owl::Message&) {
    if (StoreLayerSettings() == 0)
        CloseDialog(IDOK);
}

// Does not take back what Test or the source lists have already written to the layer; it only
// clears the chosen name and closes.
void LayerDialog::CmCancel(owl::Message&) {
    Record.ChosenCharacterName.clear();
    CloseDialog(IDCANCEL);
}

void LayerDialog::CmHelp(owl::Message&) {
    // The key is passed as a number because WinHelp takes its data argument that way; it has to be
    // a keyword of the help file.
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>(helpKey_));
}

// ---------------------------------------------------------------------------
// Template dialog

TemplateDialog::TemplateDialog(EditRecord& record, Type1Font& font, BackgroundLayer& layer,
                               owl::Window* parent, const char* templateName,
                               DialogPosition* position)
    : LayerDialog(record, font, layer, parent, templateName, position, "Hintergrund-Dialog") {}

OWL_DEFINE_RESPONSE_TABLE(TemplateDialog, LayerDialog,
                          owl::OnChild(IDC_TEMPLATE_SHOW, &TemplateDialog::IdShow),
                          owl::OnChild(IDC_TEMPLATE_SOURCE, &TemplateDialog::IdSource),
                          owl::OnChild(IDC_TEMPLATE_GLYPHS, &TemplateDialog::IdGlyphs),
                          owl::OnChild(IDC_TEMPLATE_TAKE, &TemplateDialog::IdTake),
                          owl::OnChild(IDC_TEMPLATE_X_SPIN, &TemplateDialog::IdXSpin),
                          owl::OnChild(IDC_TEMPLATE_Y_SPIN, &TemplateDialog::IdYSpin));

void TemplateDialog::SetupWindow() {
    DialogBase::SetupWindow();
    InitTemplateControls();
    EnableTemplateControls();
    // The list is filled before the preview is made, and UpdateTemplatePreview comes last because
    // it reads the list's selection and draws into the preview.
    FillTemplateGlyphList();
    Preview = new GlyphPreview(&Record, &Font, this, "");
    Preview->Create();
    Preview->PlacePreview(77, 96, 39, 43);
    UpdateTemplatePreview();
}

void TemplateDialog::InitTemplateControls() {
    SetupSourceList(Handle(), IDC_TEMPLATE_SOURCE, " ...from current file  ",
                    Layer.TemplateFromFont != 0);
    Tick(Handle(), IDC_TEMPLATE_SHOW, Layer.ShowTemplate != 0);
    SetEditSignedInt(IDC_TEMPLATE_X, Layer.TemplateOffsetX);
    SetEditSignedInt(IDC_TEMPLATE_Y, Layer.TemplateOffsetY);
    LimitField(Handle(), IDC_TEMPLATE_X);
    LimitField(Handle(), IDC_TEMPLATE_Y);
    // The description is for display only and is missing from the list in EnableTemplateControls,
    // so it stays disabled.
    EnableItems(Handle(), {IDC_TEMPLATE_DESCRIPTION}, false);
}

void TemplateDialog::FillTemplateGlyphList() {
    HWND list = GetDlgItem(Handle(), IDC_TEMPLATE_GLYPHS);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    std::string name;
    // A result of 0 means that a name was delivered; any other result ends the list.
    for (int more = Font.FirstGlyphName(name); more == 0; more = Font.NextGlyphName(name)) {
        // The leading blank is part of the entry. SelectTemplateGlyph steps over it and
        // StoreTemplateSettings trims it off, so all three must change together.
        std::string entry = " " + name;
        SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    }
    // Tried in this order: the template used last, the loaded character, then "A". The first one
    // in the list wins, and empty names are passed over. With no character loaded just "A" is
    // tried.
    std::vector<std::string> wanted;
    if (Record.CharacterLoaded)
        wanted = {Layer.TemplateName, Record.CharacterName, "A"};
    else
        wanted = {"A"};
    bool found = false;
    for (const std::string& w : wanted)
        if (!w.empty() && SelectTemplateGlyph(w) == 0) {
            found = true;
            break;
        }
    // Positions count from 0, so this picks the second entry.
    if (!found)
        SendMessage(list, LB_SETCURSEL, 1, 0);
    ScrollTemplateGlyphList();
}

// Compares whole names with regard to case, so "a" does not find "A". When nothing matches, the
// selection stays as it was and the result is -1.
int TemplateDialog::SelectTemplateGlyph(const std::string& name) {
    HWND list = GetDlgItem(Handle(), IDC_TEMPLATE_GLYPHS);
    const int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
    std::vector<char> text;
    for (int i = 0; i < count; ++i) {
        // The reported length leaves out the terminating zero, hence one more byte.
        text.assign(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, i, 0)) + 1, '\0');
        SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        // The first character is the blank put in by FillTemplateGlyphList. Testing it for zero
        // makes sure that there is a text to compare from the second character on.
        if (text[0] != '\0' && name == text.data() + 1) {
            SendMessage(list, LB_SETCURSEL, i, 0);
            return 0;
        }
    }
    return -1;
}

void TemplateDialog::ScrollTemplateGlyphList() {
    HWND list = GetDlgItem(Handle(), IDC_TEMPLATE_GLYPHS);
    const int selected = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (selected < 0)
        return;
    // Leaves three entries visible above the selected one: entry 10 puts entry 7 at the top, while
    // entry 2 leaves the list at its start.
    SendMessage(list, LB_SETTOPINDEX, selected > 3 ? selected - 3 : 0, 0);
}

// The source goes straight into the layer, not only with OK, because the controls and the preview
// are chosen by it.
void TemplateDialog::ReadTemplateSource() {
    Layer.TemplateFromFont = FirstSourceChosen(Handle(), IDC_TEMPLATE_SOURCE) ? 1 : 0;
    EnableTemplateControls();
}

void TemplateDialog::EnableTemplateControls() {
    const bool e = Ticked(Handle(), IDC_TEMPLATE_SHOW);
    HWND take = GetDlgItem(Handle(), IDC_TEMPLATE_TAKE);
    HWND list = GetDlgItem(Handle(), IDC_TEMPLATE_GLYPHS);
    // With the font as source the glyph list is shown and the button follows the tick. With the
    // clipboard the list is hidden and the button depends only on whether a character is there to
    // paste; it works without the tick because IdTake sets that itself.
    if (Layer.TemplateFromFont) {
        ShowWindow(list, SW_SHOW);
        SetWindowText(take, "Template character ");
        EnableWindow(take, e ? TRUE : FALSE);
    } else {
        ShowWindow(list, SW_HIDE);
        SetWindowText(take, "Paste   ");
        EnableWindow(take, AppClipboard && AppClipboard->HasCharacterFormat() ? TRUE : FALSE);
    }
    EnableItems(Handle(),
                {IDC_TEMPLATE_GLYPHS, IDC_TEMPLATE_X_LABEL, IDC_TEMPLATE_Y_LABEL, IDC_TEMPLATE_X,
                 IDC_TEMPLATE_Y, IDC_TEMPLATE_X_SPIN, IDC_TEMPLATE_Y_SPIN},
                e);
}

void TemplateDialog::LoadClipboardTemplate() {
    // Cleared first, so that after a failed paste the preview does not go on showing the character
    // pasted before.
    Layer.ClipboardTemplate = 0;
    if (!AppClipboard || !AppClipboard->HasCharacterFormat())
        return;
    if (AppClipboard->GetClipboardCharacter(*Layer.ClipboardGlyph) == 0)
        Layer.ClipboardTemplate = 1;
    // A pasted character starts without a shift. Just the fields change here; the layer's offsets
    // follow when the settings are stored.
    SetItemText(Handle(), IDC_TEMPLATE_X, ZERO_OFFSET);
    SetItemText(Handle(), IDC_TEMPLATE_Y, ZERO_OFFSET);
}

// Shows one of three things: the selected glyph of the font, the character taken from the
// clipboard, or nothing. The tests of Preview allow calls while the preview window does not exist
// yet.
void TemplateDialog::UpdateTemplatePreview() {
    if (Layer.TemplateFromFont) {
        HWND list = GetDlgItem(Handle(), IDC_TEMPLATE_GLYPHS);
        const int selected = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
        if (selected < 0) {
            SetItemText(Handle(), IDC_TEMPLATE_DESCRIPTION, "");
            if (Preview)
                Preview->ShowGlyph("");
            return;
        }
        std::vector<char> text(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, selected, 0)) +
                               1);
        SendMessage(list, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
        // The entry brings its own leading blank, so the text reads like the one built for the
        // clipboard character below.
        SetItemText(Handle(), IDC_TEMPLATE_DESCRIPTION,
                    std::string(text.data()) + " aus " + Record.FontNameString);
        if (Preview)
            Preview->ShowGlyph(text.data());
    } else if (Layer.ClipboardTemplate) {
        const GlyphProgram& glyph = *Layer.ClipboardGlyph;
        SetItemText(Handle(), IDC_TEMPLATE_DESCRIPTION,
                    " " + glyph.ProgramName + " aus " + glyph.SourceFontName);
        if (Preview)
            Preview->RedrawGlyph(glyph);
    } else {
        SetItemText(Handle(), IDC_TEMPLATE_DESCRIPTION, "");
        if (Preview) {
            Preview->ShowGlyph("");
            InvalidateRect(Preview->Handle(), nullptr, TRUE);
        }
    }
}

int TemplateDialog::StoreTemplateSettings() {
    Layer.ShowTemplate = Ticked(Handle(), IDC_TEMPLATE_SHOW) ? 1 : 0;
    // Both offsets are read into locals first, so that a refused one leaves the layer's name and
    // offsets unchanged.
    int x = 0, y = 0;
    if (!ReadRangeField(Handle(), IDC_TEMPLATE_X, -OFFSET_LIMIT, OFFSET_LIMIT,
                        IDS_TEMPLATE_BAD_OFFSET_X, x) ||
        !ReadRangeField(Handle(), IDC_TEMPLATE_Y, -OFFSET_LIMIT, OFFSET_LIMIT,
                        IDS_TEMPLATE_BAD_OFFSET_Y, y))
        return -1;
    HWND list = GetDlgItem(Handle(), IDC_TEMPLATE_GLYPHS);
    const int selected = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    // With nothing selected the name stays empty, and FillTemplateGlyphList skips an empty name
    // the next time.
    Layer.TemplateName.clear();
    if (selected >= 0) {
        std::vector<char> text(static_cast<size_t>(SendMessage(list, LB_GETTEXTLEN, selected, 0)) +
                               1);
        SendMessage(list, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(text.data()));
        // Stored without the list's leading blank; with it SelectTemplateGlyph would not find the
        // name again.
        Layer.TemplateName = TrimBlanks(text.data());
    }
    // The range check limits both values to 2000 either way, which fits 16 bits.
    Layer.TemplateOffsetX = static_cast<int16_t>(x);
    Layer.TemplateOffsetY = static_cast<int16_t>(y);
    return 0;
}

void TemplateDialog::IdShow(owl::Message&) {
    EnableTemplateControls();
}

void TemplateDialog::IdSource(owl::Message& msg) {
    if (msg.NotifyCode() == CBN_SELCHANGE) {
        ReadTemplateSource();
    } else if (msg.NotifyCode() == CBN_DROPDOWN) {
        // Opening the list counts as wanting a template. Setting a tick from code sends no click
        // to IdShow, so the controls are enabled by hand.
        Tick(Handle(), IDC_TEMPLATE_SHOW, true);
        EnableTemplateControls();
    }
    UpdateTemplatePreview();
}

void TemplateDialog::IdGlyphs(owl::Message& msg) {
    // A double click acts as OK, with the same checks of the fields.
    if (msg.NotifyCode() == LBN_DBLCLK) {
        owl::Message ok = msg;
        CmOk(ok);
    } else if (msg.NotifyCode() == LBN_SELCHANGE) {
        // Offsets belong to the glyph they were set for, so a new choice by the user starts at
        // zero. A selection made by the program sends no such notification and keeps them.
        SetItemText(Handle(), IDC_TEMPLATE_X, ZERO_OFFSET);
        SetItemText(Handle(), IDC_TEMPLATE_Y, ZERO_OFFSET);
        UpdateTemplatePreview();
    }
}

void TemplateDialog::IdTake(owl::Message&) {
    if (Layer.TemplateFromFont) {
        // Goes back to the character being edited. With none loaded the selection stays and is
        // only scrolled into sight.
        if (Record.CharacterLoaded)
            SelectTemplateGlyph(Record.CharacterName);
        ScrollTemplateGlyphList();
        UpdateTemplatePreview();
    } else {
        Tick(Handle(), IDC_TEMPLATE_SHOW, true);
        EnableTemplateControls();
        // Has to come before the preview update, which looks at ClipboardTemplate to decide what
        // to draw.
        LoadClipboardTemplate();
        UpdateTemplatePreview();
    }
}

// The arrows stop at the limits that StoreTemplateSettings accepts; the same holds for the Y
// field.
void TemplateDialog::IdXSpin(owl::Message& msg) {
    StepSignedRealEdit(msg, IDC_TEMPLATE_X, -OFFSET_LIMIT, OFFSET_LIMIT, 0, 1);
}

void TemplateDialog::IdYSpin(owl::Message& msg) {
    StepSignedRealEdit(msg, IDC_TEMPLATE_Y, -OFFSET_LIMIT, OFFSET_LIMIT, 0, 1);
}

// ---------------------------------------------------------------------------
// Background bitmap dialog

BackgroundBitmapDialog::BackgroundBitmapDialog(EditRecord& record, Type1Font& font,
                                               BackgroundLayer& layer, owl::Window* parent,
                                               const char* templateName, DialogPosition* position)
    : LayerDialog(record, font, layer, parent, templateName, position, "Vorlage-Dialog") {}

OWL_DEFINE_RESPONSE_TABLE(BackgroundBitmapDialog, LayerDialog,
                          owl::OnChild(IDC_BITMAP_SHOW, &BackgroundBitmapDialog::IdShow),
                          owl::OnChild(IDC_BITMAP_SOURCE, &BackgroundBitmapDialog::IdSource),
                          owl::OnChild(IDC_BITMAP_LOAD, &BackgroundBitmapDialog::IdLoad),
                          owl::OnChild(IDC_BITMAP_HEIGHT_SPIN,
                                       &BackgroundBitmapDialog::IdHeightSpin),
                          owl::OnChild(IDC_BITMAP_X_SPIN, &BackgroundBitmapDialog::IdXSpin),
                          owl::OnChild(IDC_BITMAP_Y_SPIN, &BackgroundBitmapDialog::IdYSpin),
                          owl::OnMessage(WM_WINDOWPOSCHANGED,
                                         &BackgroundBitmapDialog::WMWindowPosChanged));

void BackgroundBitmapDialog::SetupWindow() {
    DialogBase::SetupWindow();
    InitBitmapControls();
    EnableBitmapControls();
}

void BackgroundBitmapDialog::WMWindowPosChanged(owl::Message& msg) {
    // The default handling comes first, so the window has its new place before the controls are
    // refreshed.
    DefaultProcessing(msg);
    // The Paste button follows the clipboard whenever the dialog moves or
    // comes to the front.
    if (Handle())
        EnableBitmapControls();
}

// Runs at the start and again after each successful StoreBitmapSettings, so it must take
// everything it shows from the layer.
void BackgroundBitmapDialog::InitBitmapControls() {
    SetupSourceList(Handle(), IDC_BITMAP_SOURCE, " ...from file", Layer.BitmapFromFile != 0);
    Tick(Handle(), IDC_BITMAP_SHOW, Layer.ShowBitmap != 0);
    Tick(Handle(), IDC_BITMAP_INVERTED, Layer.InvertBitmap != 0);
    SetEditSignedInt(IDC_BITMAP_X, Layer.BitmapOffsetX);
    SetEditSignedInt(IDC_BITMAP_Y, Layer.BitmapOffsetY);
    SetEditInt(IDC_BITMAP_HEIGHT, Layer.DisplayHeight);
    for (int id : {IDC_BITMAP_X, IDC_BITMAP_Y, IDC_BITMAP_HEIGHT})
        LimitField(Handle(), id);
    UpdateBitmapDescription();
    EnableItems(Handle(), {IDC_BITMAP_DESCRIPTION}, false);
}

void BackgroundBitmapDialog::UpdateBitmapDescription() {
    std::string text;
    // Goes by the tick and not by HasBitmap: with the box unticked the text says that no bitmap is
    // loaded even while the layer still holds one.
    if (Ticked(Handle(), IDC_BITMAP_SHOW))
        text = (Layer.BitmapFromFile ? " " + Layer.BitmapDescription + "     " : " Bitmap    ") +
               FormatBitmapSize();
    else
        text = "  No bitmap loaded     ";
    SetItemText(Handle(), IDC_BITMAP_DESCRIPTION, text);
}

std::string BackgroundBitmapDialog::FormatBitmapSize() {
    // The size is left out while the cache is invalid, and ShowLayerInView makes it so before it
    // asks for a redraw.
    if (!Layer.CacheValid)
        return "";
    return std::to_string(Layer.BitmapWidth) + "\xC3\x97" + std::to_string(Layer.BitmapHeight);
}

void BackgroundBitmapDialog::ReadBitmapSource() {
    Layer.BitmapFromFile = FirstSourceChosen(Handle(), IDC_BITMAP_SOURCE) ? 1 : 0;
    EnableBitmapControls();
}

void BackgroundBitmapDialog::EnableBitmapControls() {
    const bool e = Ticked(Handle(), IDC_BITMAP_SHOW);
    HWND load = GetDlgItem(Handle(), IDC_BITMAP_LOAD);
    // A file can be loaded at any time, as a successful load sets the tick itself. Pasting needs
    // the tick as well as a bitmap on the clipboard, unlike in the template dialog.
    if (Layer.BitmapFromFile) {
        SetWindowText(load, "Load file...  ");
        EnableWindow(load, TRUE);
    } else {
        SetWindowText(load, "Paste   ");
        EnableWindow(load, e && AppClipboard && AppClipboard->HasBitmapFormat() ? TRUE : FALSE);
    }
    EnableItems(Handle(),
                {IDC_BITMAP_HEIGHT_LABEL, IDC_BITMAP_HEIGHT, IDC_BITMAP_HEIGHT_SPIN,
                 IDC_BITMAP_X_LABEL, IDC_BITMAP_X, IDC_BITMAP_X_SPIN, IDC_BITMAP_Y_LABEL,
                 IDC_BITMAP_Y, IDC_BITMAP_Y_SPIN, IDC_BITMAP_INVERTED},
                e);
}

int BackgroundBitmapDialog::StoreBitmapSettings() {
    Layer.ShowBitmap = Ticked(Handle(), IDC_BITMAP_SHOW) ? 1 : 0;
    // The three numbers are checked before any of them is stored, so a refusal leaves offsets,
    // height and inversion as they were.
    int x = 0, y = 0, height = 0;
    if (!ReadRangeField(Handle(), IDC_BITMAP_X, -OFFSET_LIMIT, OFFSET_LIMIT,
                        IDS_BITMAP_BAD_OFFSET_X, x) ||
        !ReadRangeField(Handle(), IDC_BITMAP_Y, -OFFSET_LIMIT, OFFSET_LIMIT,
                        IDS_BITMAP_BAD_OFFSET_Y, y) ||
        !ReadRangeField(Handle(), IDC_BITMAP_HEIGHT, 1, OFFSET_LIMIT, IDS_BITMAP_BAD_HEIGHT,
                        height))
        return -1;
    // Going from height 500 to 1000 turns the offsets 40 and -100 into 80 and -200. The test for a
    // height above 0 keeps the division from failing when none was set before.
    if (height != Layer.DisplayHeight && Layer.DisplayHeight > 0) {
        // The picture keeps its place relative to its size.
        y = MulDiv(y, height, Layer.DisplayHeight);
        x = MulDiv(x, height, Layer.DisplayHeight);
    }
    Layer.BitmapOffsetX = static_cast<int16_t>(x);
    Layer.BitmapOffsetY = static_cast<int16_t>(y);
    Layer.DisplayHeight = static_cast<int16_t>(height);
    Layer.InvertBitmap = Ticked(Handle(), IDC_BITMAP_INVERTED) ? 1 : 0;
    // Puts the scaled offsets into the fields. Otherwise the next store would read the old
    // figures, find the height unchanged and so undo the scaling.
    InitBitmapControls();
    return 0;
}

void BackgroundBitmapDialog::ShowLayerInView() {
    // Height or inversion may have changed, so the cached picture is given up before the view is
    // asked to draw.
    Layer.CacheValid = 0;
    LayerDialog::ShowLayerInView();
}

void BackgroundBitmapDialog::TakeLoadedPicture(uint8_t fromFile) {
    Layer.ShrinkToDisplayHeight();
    // Calls the base version on purpose: it redraws without marking the cache invalid, which the
    // override of this class would do.
    LayerDialog::ShowLayerInView();
    // The tick and the source are set before CmTest, because storing the settings copies the tick
    // into ShowBitmap and then chooses the list entry by BitmapFromFile.
    Tick(Handle(), IDC_BITMAP_SHOW, true);
    Layer.BitmapFromFile = fromFile;
    // CmTest does not look at its message, so an empty one will do.
    owl::Message test;
    CmTest(test);
    // Repeated after the test, because the redraw it asks for can change what FormatBitmapSize
    // reports.
    UpdateBitmapDescription();
    EnableBitmapControls();
}

void BackgroundBitmapDialog::LoadBitmapFile() {
    // Stores the fields before anything else, so a bad number stops the load before the file
    // dialog opens.
    if (StoreBitmapSettings() != 0)
        return;
    // The mask follows the format used last: "PCX" gives "*.PCX", lowered to "*.pcx" below, and
    // "ALL" gives "*.*". An empty or unlisted format keeps "*.bmp".
    std::string mask = "*.bmp";
    const std::string format = AppSettings ? AppSettings->BmpFormat : "";
    for (const char* kind : {"BMP", "TIF", "PCX", "ALL"})
        if (strcasecmp(format.c_str(), kind) == 0)
            mask = strcasecmp(kind, "ALL") == 0 ? "*.*" : std::string("*.") + kind;
    for (char& c : mask)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    // Goes into the dialog as folder and mask and holds the chosen file afterwards.
    std::string path =
        AppSettings && !AppSettings->BmpPath.empty() ? AppSettings->BmpPath + "/" + mask : mask;
    BitmapOpenDialog open(&Record, &Font, this, "BMPLOAD", &path,
                          DialogPositions[BITMAP_OPEN_DIALOG_POSITION]);
    if (open.Execute() != IDOK)
        return;
    HCURSOR old = SetCursor(WaitCursor);
    // Repaints what the file dialog covered before the reading starts, as no paint message is
    // handled meanwhile.
    UpdateWindow(Handle());
    if (AppSettings) {
        // Remembered even if the reading fails. A file with an extension other than the listed
        // ones makes the next mask fall back to "*.bmp".
        AppSettings->BmpPath = FolderOf(path);
        AppSettings->BmpFormat = ExtensionWithoutDot(path);
    }
    // The extension decides, whatever its case; only files with another extension have their type
    // sniffed.
    const std::string extension = ExtensionWithoutDot(path);
    ReaderHost host{Layer, this};
    int result = 0;
    if (strcasecmp(extension.c_str(), "BMP") == 0) {
        result = ReadBmpBackground(host, path);
    } else if (strcasecmp(extension.c_str(), "PCX") == 0) {
        result = ReadPcxBackground(host, path);
    } else if (strcasecmp(extension.c_str(), "TIF") == 0) {
        result = ReadTifBackground(host, path);
    } else {
        // 1 stands for BMP and 3 for TIF. Only -1 brings the message here; any other result ends
        // the load without one.
        const int kind = SniffBitmapType(this, path);
        if (kind == 1) {
            result = ReadBmpBackground(host, path);
        } else if (kind == 3) {
            result = ReadTifBackground(host, path);
        } else {
            if (kind == -1) {
                std::string text = LoadText(IDS_PICTURE_UNKNOWN_FORMAT);
                BWCCMessageBox(Handle(), text.c_str(), MessageCaption, MB_OK | MB_ICONEXCLAMATION);
            }
            // This early way out has to restore the cursor itself, since it skips the line at the
            // end.
            SetCursor(old ? old : ArrowCursor);
            return;
        }
    }
    UpdateWindow(Handle());
    // A failed read leaves the layer without a picture. With HasBitmap at 0, the next tick of the
    // box makes IdShow ask for a file or paste again rather than redraw.
    if (result < 0) {
        Tick(Handle(), IDC_BITMAP_SHOW, false);
        EnableBitmapControls();
        Layer.HasBitmap = 0;
        Layer.ShowBitmap = 0;
    } else {
        TakeLoadedPicture(1);
    }
    SetCursor(ArrowCursor);
}

int BackgroundBitmapDialog::ReadClipboardBitmap() {
    if (!AppClipboard || !AppClipboard->HasBitmapFormat())
        return -1;
    HBITMAP bitmap = 0;
    int width = 0, height = 0;
    if (AppClipboard->GetClipboardBitmap(bitmap, width, height) != 0)
        return -1;
    // The layer's bitmap is created at the size of the clipboard's before the copy, which needs
    // somewhere to go.
    if (Layer.CreateBackgroundBitmap("", width, height) != 0)
        return -1;
    Layer.CopyFlippedBitmap(bitmap, width, height);
    return 0;
}

void BackgroundBitmapDialog::LoadClipboardBitmap() {
    SetCursor(WaitCursor);
    // A failed paste shows no message here and leaves tick and source alone; only the cursor is
    // put back.
    if (ReadClipboardBitmap() == 0) {
        UpdateWindow(Handle());
        TakeLoadedPicture(0);
    }
    SetCursor(ArrowCursor);
}

void BackgroundBitmapDialog::IdShow(owl::Message&) {
    EnableBitmapControls();
    if (Ticked(Handle(), IDC_BITMAP_SHOW)) {
        owl::Message m;
        // Ticking the box shows the picture the layer already has, or starts a load when there is
        // none. Unticking changes just the controls here; the view follows with Test.
        if (Layer.HasBitmap)
            CmTest(m);
        else
            IdLoad(m);
    }
    UpdateBitmapDescription();
}

void BackgroundBitmapDialog::IdSource(owl::Message& msg) {
    if (msg.NotifyCode() == CBN_SELCHANGE) {
        ReadBitmapSource();
        EnableBitmapControls();
    } else if (msg.NotifyCode() == CBN_DROPDOWN) {
        // Opening the list counts as wanting a bitmap. Choosing a source loads nothing yet; that
        // waits for the button.
        Tick(Handle(), IDC_BITMAP_SHOW, true);
    }
}

void BackgroundBitmapDialog::IdLoad(owl::Message&) {
    // Reads the list again at the press, so the loader used is the one for the source on show.
    ReadBitmapSource();
    if (Layer.BitmapFromFile)
        LoadBitmapFile();
    else
        LoadClipboardBitmap();
}

// Stops at 1 because StoreBitmapSettings refuses a height of 0. A new height moves the offsets
// only when it is stored, not at each step.
void BackgroundBitmapDialog::IdHeightSpin(owl::Message& msg) {
    StepRealEdit(msg, IDC_BITMAP_HEIGHT, 1, OFFSET_LIMIT, 0, 10);
}

void BackgroundBitmapDialog::IdXSpin(owl::Message& msg) {
    StepSignedRealEdit(msg, IDC_BITMAP_X, -OFFSET_LIMIT, OFFSET_LIMIT, 0, 10);
}

void BackgroundBitmapDialog::IdYSpin(owl::Message& msg) {
    StepSignedRealEdit(msg, IDC_BITMAP_Y, -OFFSET_LIMIT, OFFSET_LIMIT, 0, 10);
}
