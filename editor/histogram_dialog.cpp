// The stem histogram view and dialog.
#include "editor/histogram_dialog.h"

#include "common/colour_scheme.h"
#include "common/private_messages.h"
#include "common/program_handles.h"
#include "common/window_routines.h"
#include "editor/hinting_dialog.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/services.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Draws the number of stems of each width as a bar chart and lets the user pick widths from it
// into the two stem lists. Paint sums the counts for the chosen directions and classes into
// Heights, where the mouse handlers look up the width under the pointer, so a paint has to come
// before them. Hovers and picks go by message to the parent dialog, which shows the numbers or
// adds the width to an edit's text. The choices live in the global HistogramDisplay, written by
// the dialog and read by the view.
constexpr int AXIS_WIDTHS = 200;
constexpr int AXIS_COUNTS = 100;
constexpr int LABEL_HEIGHT = 10; // pixels

// The scheme's object, or a stock one before any colour set was applied.
template <class T> T Or(T object, int stock) {
    return object ? object : static_cast<T>(GetStockObject(stock));
}
HPEN BarPen() {
    return Or(OutlinePen, BLACK_PEN);
}
HPEN HighlightPen() {
    return Or(ActivePen, BLACK_PEN);
}
HBRUSH BackgroundBrush() {
    return Or(AreaBrush, WHITE_BRUSH);
}
HBRUSH StripBrush() {
    return Or(HintHandleBrush, LTGRAY_BRUSH);
}

int ClientSize(HWND hwnd, bool height) {
    RECT rc{};
    GetClientRect(hwnd, &rc);
    return height ? rc.bottom - rc.top : rc.right - rc.left;
}

// The label font: the stock proportional font, smaller.
HFONT MakeLabelFont() {
    LOGFONT lf{};
    GetObject(GetStockObject(ANSI_VAR_FONT), sizeof lf, &lf);
    // A negative height asks for the size of the characters, not of their cell; width 0 keeps the
    // font's proportions. The caller deletes the font.
    lf.lfHeight = -LABEL_HEIGHT;
    lf.lfWidth = 0;
    return CreateFontIndirect(&lf);
}

// The flags sit in the global HistogramDisplay, so they outlive the dialog and reach Paint without
// being passed. ShowClass is ordered uppercase, lowercase, other.
const struct {
    int id;
    bool* flag;
} Choices[] = {
    {IDC_HISTOGRAM_HORIZONTAL, &HistogramDisplay.ShowHorizontal},
    {IDC_HISTOGRAM_VERTICAL, &HistogramDisplay.ShowVertical},
    {IDC_HISTOGRAM_UPPERCASE, &HistogramDisplay.ShowClass[0]},
    {IDC_HISTOGRAM_LOWERCASE, &HistogramDisplay.ShowClass[1]},
    {IDC_HISTOGRAM_OTHER, &HistogramDisplay.ShowClass[2]},
};

} // namespace

StemHistogramView::StemHistogramView(EditRecord& record, Type1Font& font,
                                     const StemHistogram& histogram, owl::Window* parent)
    : owl::Window(parent, ""), Record(record), Font(font), Histogram(histogram) {
    Attr.Style = WS_CHILD | WS_VISIBLE | WS_BORDER;
    HStemCursor = LoadCursor(platform::ProgramInstance(), "CUR_HSTEM");
    VStemCursor = LoadCursor(platform::ProgramInstance(), "CUR_VSTEM");
}

StemHistogramView::~StemHistogramView() {
    if (HStemCursor)
        DestroyCursor(HStemCursor);
    if (VStemCursor)
        DestroyCursor(VStemCursor);
}

OWL_DEFINE_RESPONSE_TABLE(StemHistogramView, owl::Window,
                          owl::OnMessage(WM_MOUSEMOVE, &StemHistogramView::WMMouseMove),
                          owl::OnMessage(WM_LBUTTONDOWN, &StemHistogramView::WMLButtonDown),
                          owl::OnMessage(WM_SETCURSOR, &StemHistogramView::WMSetCursor),
                          owl::OnMessage(WM_ERASEBKGND, &StemHistogramView::WMEraseBkgnd));

void StemHistogramView::GetWindowClass(WNDCLASS& wc) {
    owl::Window::GetWindowClass(wc);
    // The scheme's brushes are rebuilt with the colour set: each paint
    // takes the current one.
    wc.hbrBackground = 0;
    // With a class cursor Windows would put that one back at each mouse move, against the choice
    // made in WMMouseMove.
    wc.hCursor = 0;
}

void StemHistogramView::WMEraseBkgnd(owl::Message& msg) {
    msg.Result = 1; // Paint fills the whole client area
}

// The dialog would put its arrow back before every mouse message.
void StemHistogramView::WMSetCursor(owl::Message& msg) {
    if (static_cast<short>(LOWORD(msg.LParam)) != HTCLIENT) {
        DefaultProcessing(msg);
        return;
    }
    // This message comes before the mouse move it belongs to, so the shape shown is the one from
    // the previous move; WMMouseMove then sets the new one itself.
    SetCursor(Cursor ? Cursor : LoadCursor(0, IDC_ARROW));
    msg.Result = TRUE;
}

// Half the client area spans 90 widths and 45 counts, and the negative extent makes counts grow
// upwards. In a client area of 460 by 260 the origin lands at (20, 240), width 90 at x = 250 and
// count 45 at y = 110. The view then ends near width 172 and count 83, short of the axes' ends.
void StemHistogramView::SetHistogramMapping(HDC dc) {
    const int w = ClientSize(Handle(), false), h = ClientSize(Handle(), true);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExt(dc, 90, 45);
    SetWindowOrg(dc, 0, 0);
    SetViewportExt(dc, static_cast<int>(std::lround(w / 2.0)),
                   -static_cast<int>(std::lround(h / 2.0)));
    SetViewportOrg(dc, w / 23, h - h / 13);
}

void StemHistogramView::DrawBar(HDC dc, int width, int height, HPEN pen) {
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, width, 0, nullptr);
    LineTo(dc, width, height);
    SelectObject(dc, old);
}

void StemHistogramView::Paint(HDC dc, PAINTSTRUCT&) {
    const HWND hwnd = Handle();
    RECT client{-1, -1, ClientSize(hwnd, false) + 1, ClientSize(hwnd, true) + 1};
    FillRect(dc, &client, BackgroundBrush());
    // The label strips, taken to pixels first: FillRect wants device order.
    int saved = SaveDC(dc);
    SetHistogramMapping(dc);
    // Two opposite corners for the strip left of the count axis, then two for the one below the
    // width axis.
    POINT strips[] = {{-30, AXIS_COUNTS}, {0, -20}, {-30, 0}, {AXIS_WIDTHS, -20}};
    LPtoDP(dc, strips, 4);
    RestoreDC(dc, saved);
    for (int k = 0; k < 4; k += 2) {
        const POINT a = strips[k], b = strips[k + 1];
        // Logical y runs upwards and pixels downwards, so the corners are sorted before they make
        // a rectangle.
        RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
        FillRect(dc, &r, StripBrush());
    }
    saved = SaveDC(dc);
    SetHistogramMapping(dc);

    // The index doubles as the direction handed to Sum: 0 horizontal, 1 vertical. With both on,
    // their counts add up in one bar.
    const bool dirs[2] = {HistogramDisplay.ShowHorizontal, HistogramDisplay.ShowVertical};
    for (int i = 0; i < HISTOGRAM_WIDTHS; ++i) {
        int height = 0;
        for (int d = 0; d < 2; ++d)
            if (dirs[d])
                height += Histogram.Sum(d, i, HistogramDisplay.ShowClass);
        // The whole array is refilled on every paint; the cap keeps a sum above 32767 from
        // wrapping to a negative count.
        Heights[static_cast<size_t>(i)] = static_cast<int16_t>(std::min(height, INT16_MAX + 0));
        if (height > 0)
            DrawBar(dc, i, height, BarPen());
    }
    // A highlight from before this paint may have a height that no longer applies, so the next
    // mouse move must not draw it back.
    Highlighted = false;

    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, AXIS_WIDTHS, 0);
    MoveToEx(dc, 0, 0, nullptr);
    LineTo(dc, 0, AXIS_COUNTS);
    struct Label {
        POINT at;
        std::string text;
        bool right;
    };
    std::vector<Label> labels;
    for (int i = 1; i <= 40; ++i) {
        const int x = 5 * i, len = i % 2 ? 1 : 2;
        MoveToEx(dc, x, 0, nullptr);
        LineTo(dc, x, -len);
        // Labels fall on the long ticks, the multiples of ten, and stop at 160 because the visible
        // part ends near width 172.
        if (i % 2 == 0 && x < 170)
            labels.push_back({{x, -2}, std::to_string(x), false});
    }
    for (int i = 1; i <= 20; ++i) {
        const int y = 5 * i, len = i % 2 ? 1 : 2;
        MoveToEx(dc, 0, y, nullptr);
        LineTo(dc, -len, y);
        // Labels run from 10 to 80. The text hangs down from its point, so raising it by 3 counts
        // brings it about level with its tick.
        if (i % 2 == 0 && y < 90)
            labels.push_back({{-2, y + 3}, std::to_string(y), true});
    }
    SelectObject(dc, oldPen);
    // The points must be converted while the mapping still holds; after RestoreDC they would be
    // taken as pixels.
    for (Label& l : labels)
        LPtoDP(dc, &l.at, 1);
    RestoreDC(dc, saved);

    // The labels in pixels, so that their size does not follow the mapping.
    HFONT font = MakeLabelFont();
    HGDIOBJ oldFont = SelectObject(dc, font);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    for (const Label& l : labels) {
        SetTextAlign(dc, (l.right ? TA_RIGHT : TA_CENTER) | TA_TOP);
        TextOut(dc, l.at.x, l.at.y, l.text.c_str(), static_cast<int>(l.text.size()));
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

// Uses the same mapping as Paint so that pointer and bars agree. At 460 pixels wide, x = 250 gives
// 90, while x = 10 lies left of the axis and gives -1. Callers index Heights with the result,
// which therefore needs entries for 0 to 200.
int StemHistogramView::WidthAt(int clientX) {
    HDC dc = GetDC(Handle());
    SetHistogramMapping(dc);
    POINT p{clientX, 0};
    DPtoLP(dc, &p, 1);
    ReleaseDC(Handle(), dc);
    return p.x < 0 || p.x > AXIS_WIDTHS ? -1 : p.x;
}

// Takes back the old highlight before drawing the new one, as both may be the same bar. Off the
// axis, width and count are both 0 and are still sent, which resets the dialog's readouts.
void StemHistogramView::WMMouseMove(owl::Message& msg) {
    const int x = WidthAt(static_cast<int16_t>(LOWORD(msg.LParam)));
    const int width = x < 0 ? 0 : x;
    const int count = x < 0 ? 0 : Heights[static_cast<size_t>(x)];
    HDC dc = GetDC(Handle());
    SetHistogramMapping(dc);
    if (Highlighted)
        DrawBar(dc, HighlightWidth, HighlightHeight, BarPen());
    Highlighted = false;
    // A stem cursor needs a count of at least 3; with both directions shown the vertical one wins,
    // as it does for a pick.
    Cursor = count > 2 ? (HistogramDisplay.ShowVertical ? VStemCursor : HStemCursor) : 0;
    SetCursor(Cursor ? Cursor : LoadCursor(0, IDC_ARROW));
    if (count > 0) {
        DrawBar(dc, width, count, HighlightPen());
        Highlighted = true;
        HighlightWidth = static_cast<int16_t>(width);
        HighlightHeight = static_cast<int16_t>(count);
    }
    ReleaseDC(Handle(), dc);
    if (HWND parent = GetParent(Handle()))
        SendMessage(parent, UM_HISTOGRAMHOVER, 0,
                    MAKELONG(static_cast<WORD>(width), static_cast<WORD>(count)));
}

void StemHistogramView::WMLButtonDown(owl::Message& msg) {
    const int x = WidthAt(static_cast<int16_t>(LOWORD(msg.LParam)));
    // Width 0 is refused along with -1, because ParseStemList accepts nothing below 1.
    if (x <= 0 || Heights[static_cast<size_t>(x)] == 0)
        return;
    if (HWND parent = GetParent(Handle()))
        SendMessage(parent, UM_HISTOGRAMPICK, static_cast<WPARAM>(x),
                    HistogramDisplay.ShowVertical ? 1 : 0);
}

HistogramDialog::HistogramDialog(EditRecord& record, Type1Font& font, HintingValues& values,
                                 const StemHistogram& histogram, owl::Window* parent,
                                 const char* templateName, DialogPosition* position)
    : DialogBase(parent, templateName, position), Record(record), Font(font), Values(values),
      histogram_(histogram) {}

OWL_DEFINE_RESPONSE_TABLE(HistogramDialog, DialogBase, owl::OnCommand(IDOK, &HistogramDialog::CmOk),
                          owl::OnCommand(IDCANCEL, &HistogramDialog::CmCancel),
                          owl::OnChild(ID_HELP_BUTTON, &HistogramDialog::CmHelp),
                          owl::OnChild(IDC_HISTOGRAM_HORIZONTAL, &HistogramDialog::IdChoice),
                          owl::OnChild(IDC_HISTOGRAM_VERTICAL, &HistogramDialog::IdChoice),
                          owl::OnChild(IDC_HISTOGRAM_UPPERCASE, &HistogramDialog::IdChoice),
                          owl::OnChild(IDC_HISTOGRAM_LOWERCASE, &HistogramDialog::IdChoice),
                          owl::OnChild(IDC_HISTOGRAM_OTHER, &HistogramDialog::IdChoice),
                          owl::OnMessage(UM_HISTOGRAMHOVER, &HistogramDialog::UMHistogramHover),
                          owl::OnMessage(UM_HISTOGRAMPICK, &HistogramDialog::UMHistogramPick));

void HistogramDialog::SetupWindow() {
    DialogBase::SetupWindow();
    // Made after the base call because the dialog's window must exist to be its parent. The
    // figures below are dialog units, so the view scales with the dialog's font.
    View = new StemHistogramView(Record, Font, histogram_, this);
    View->Create();
    int x = 10, y = 9, w = 267, h = 159;
    DialogUnitsToPixels(Handle(), x, y, w, h);
    MoveWindow(View->Handle(), x, y, w, h, TRUE);
    for (const auto& c : Choices)
        CheckDlgButton(Handle(), c.id, *c.flag ? BST_CHECKED : BST_UNCHECKED);
    FillStemListEdits(Handle(), Values);
}

void HistogramDialog::IdChoice(owl::Message&) {
    for (const auto& c : Choices)
        *c.flag = IsDlgButtonChecked(Handle(), c.id) == BST_CHECKED;
    if (View && View->Handle()) {
        InvalidateRect(View->Handle(), nullptr, TRUE);
        // Painting at once brings Heights in line with the new choices before another mouse
        // message reads it.
        UpdateWindow(View->Handle());
    }
}

void HistogramDialog::UMHistogramHover(owl::Message& msg) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d", LOWORD(msg.LParam));
    SetDlgItemText(Handle(), IDC_HISTOGRAM_WIDTH, text);
    std::snprintf(text, sizeof text, "%3d", HIWORD(msg.LParam));
    SetDlgItemText(Handle(), IDC_HISTOGRAM_COUNT, text);
}

// The picked width joins the list of its direction as if typed there.
void HistogramDialog::UMHistogramPick(owl::Message& msg) {
    // Starts from the edit's text and not from Values, so numbers typed but not yet read are kept.
    // A width already present or a full list leaves the edit as it is. Picking 84 when the edit
    // holds 80 and 88 gives 80, 84, 88.
    const int id = msg.LParam ? IDC_HINT_VLIST : IDC_HINT_HLIST;
    char text[256] = "";
    GetDlgItemText(Handle(), id, text, sizeof text);
    std::vector<int16_t> values = ParseStemList(text);
    const auto width = static_cast<int16_t>(msg.WParam);
    if (std::find(values.begin(), values.end(), width) != values.end() ||
        values.size() >= STEM_SNAP_LIMIT)
        return;
    values.push_back(width);
    std::sort(values.begin(), values.end());
    SetDlgItemText(Handle(), id,
                   FormatStemList(values.data(), static_cast<int>(values.size())).c_str());
    // Text set by the program does not count as a change; without the flag ReadStemListEdits would
    // skip the edit and OK would lose the pick.
    SendDlgItemMessage(Handle(), id, EM_SETMODIFY, TRUE, 0);
}

// Only the lists wait for OK: the check boxes took effect in HistogramDisplay at each click, and
// Cancel does not undo them.
void HistogramDialog::CmOk(owl::Message&) {
    ReadStemListEdits(Handle(), Values);
    CloseDialog(IDOK);
}

void HistogramDialog::CmCancel(owl::Message&) {
    CloseDialog(IDCANCEL);
}

void HistogramDialog::CmHelp(owl::Message&) {
    WinHelp(Handle(), HELP_FILE, HELP_KEY, reinterpret_cast<uintptr_t>("Histogramm"));
}
