// The colour scheme: role colours of the three sets, the palette, pens and brushes.
#include "common/colour_scheme.h"

#include "common/settings_record.h"
#include "common/window_routines.h"
#include "platform/user.h"

#include <cstdlib>
#include <new>
#include <vector>

// All zero until SetRoles first fills it. ApplyColorSet reads it again on each call, so with a set
// number outside 0 to 2 the objects are rebuilt from whatever is held here.
ColourRoles SchemeColours;
COLORREF GreyColor = RGB(150, 150, 150);
COLORREF RulerMarkColor = RGB(50, 128, 128);
COLORREF PaletteGrey = PALETTERGB(190, 190, 190);
COLORREF WorkspaceColor = 0;
// Read by Pen at the moment a pen is created: a new width shows only after the next ApplyColorSet,
// and SetUpColourScheme puts it back to 0.
int SchemePenWidth = 0;

// ApplyColorSet replaces this handle and those of the pens and brushes below, so a copy kept
// across that call refers to a deleted object.
HPALETTE AppPalette = 0;

// A pen or brush added to these lists must also join DeletePensAndBrushes, or each ApplyColorSet
// would leave the previous one undeleted.
HPEN NullPen = 0;
HPEN CharFillBorderPen = 0;
HPEN FontboxBorderPen = 0;
HPEN BezierDotPen = 0;
HPEN ActiveDottedPen = 0;
HPEN OutlinePen = 0;
HPEN StemDottedPen = 0;
HPEN StemDashedPen = 0;
HPEN StartDotPen = 0;
HPEN StemDotPen = 0;
HPEN NodePen = 0;
HPEN ActivePen = 0;
HPEN GreyDottedPen = 0;
HPEN BkGrdCharPen = 0;
HPEN RulerMarkPen = 0;

HBRUSH WorkspaceBrush = 0;
HBRUSH HintHandleBrush = 0;
HBRUSH CharFillBrush = 0;
HBRUSH BezierDotBrush = 0;
HBRUSH AreaBrush = 0;
HBRUSH FontboxBrush = 0;
HBRUSH StartDotBrush = 0;
HBRUSH NodeBrush = 0;
HBRUSH ActiveBrush = 0;
HBRUSH BkGrdCharBorderBrush = 0;

namespace {

struct Rgb {
    int r, g, b;
};

// The roles in the order of ColourRoles (and of the settings' AltColors).
constexpr Rgb STANDARD_SET[COLOR_ROLE_COUNT] = {
    {0, 0, 0},       {0, 0, 0},       {255, 0, 0},     {0, 0, 0},       {0, 0, 0},
    {0, 0, 255},     {180, 180, 180}, {192, 192, 192}, {160, 160, 160}, {255, 255, 242},
    {100, 100, 100}, {255, 255, 215}, {128, 128, 0},   {180, 180, 180}, {255, 255, 230},
    {220, 219, 217}, {255, 255, 255}};
// Not purely grey: the third entry, Active, stays red as in the standard set.
constexpr Rgb BLACK_WHITE_SET[COLOR_ROLE_COUNT] = {
    {0, 0, 0},       {0, 0, 0},       {255, 0, 0},     {127, 127, 127}, {127, 127, 127},
    {192, 192, 192}, {192, 192, 192}, {160, 160, 160}, {160, 160, 160}, {255, 255, 255},
    {100, 100, 100}, {247, 247, 247}, {190, 190, 190}, {180, 180, 180}, {249, 249, 249},
    {220, 220, 220}, {255, 255, 255}};

// Ties a table index to its field, and must keep the order of the two tables and of AltColors.
// Index 5, for example, is OutineDot, which the standard set makes 0, 0, 255. The index is not
// checked; it has to be 0 to 16.
COLORREF* RoleSlot(int i) {
    COLORREF* slots[COLOR_ROLE_COUNT] = {&SchemeColours.CharFill,
                                         &SchemeColours.CharFillBorder,
                                         &SchemeColours.Active,
                                         &SchemeColours.Outline,
                                         &SchemeColours.StartDot,
                                         &SchemeColours.OutineDot,
                                         &SchemeColours.BezierDot,
                                         &SchemeColours.StemDot,
                                         &SchemeColours.Stem,
                                         &SchemeColours.Area,
                                         &SchemeColours.Border,
                                         &SchemeColours.Fontbox,
                                         &SchemeColours.FontboxBorder,
                                         &SchemeColours.BkGrdChar,
                                         &SchemeColours.BkGrdCharBorder,
                                         &SchemeColours.BkGrdCharBmp,
                                         &SchemeColours.BkGrdCharBmpArea};
    return slots[i];
}

// The alternative set comes from AppSettings; without settings it falls back to the standard
// colours. PALETTERGB marks each value as palette-relative, so that GDI matches it against the
// selected logical palette.
void SetRoles(int colorSet) {
    for (int i = 0; i < COLOR_ROLE_COUNT; ++i) {
        Rgb c{};
        if (colorSet == COLOR_SET_STANDARD)
            c = STANDARD_SET[i];
        else if (colorSet == COLOR_SET_BLACK_WHITE)
            c = BLACK_WHITE_SET[i];
        else if (AppSettings)
            c = Rgb{AppSettings->AltColors[i].red, AppSettings->AltColors[i].green,
                    AppSettings->AltColors[i].blue};
        else
            c = STANDARD_SET[i];
        *RoleSlot(i) = PALETTERGB(c.r, c.g, c.b);
    }
}

void DeleteIfOwned(HGDIOBJ& object) {
    // Stock objects are never deleted (DeleteObject ignores them as well).
    if (object && object != GetStockObject(LTGRAY_BRUSH))
        DeleteObject(object);
    object = 0;
}

// Goes through an HGDIOBJ copy because DeleteIfOwned takes its argument by reference to that type.
// That call clears only the copy, so the caller's handle is zeroed here; a second Delete of the
// same handle then does nothing.
template <class H> void Delete(H& handle) {
    HGDIOBJ o = handle;
    DeleteIfOwned(o);
    handle = 0;
}

// HintHandleBrush is in the list although it is a stock object: DeleteIfOwned recognises it and it
// is merely zeroed. AppPalette is not covered; callers delete it themselves.
void DeletePensAndBrushes() {
    for (HPEN* p :
         {&NullPen, &CharFillBorderPen, &FontboxBorderPen, &BezierDotPen, &ActiveDottedPen,
          &OutlinePen, &StemDottedPen, &StemDashedPen, &StartDotPen, &StemDotPen, &NodePen,
          &ActivePen, &GreyDottedPen, &BkGrdCharPen, &RulerMarkPen})
        Delete(*p);
    for (HBRUSH* b :
         {&WorkspaceBrush, &HintHandleBrush, &CharFillBrush, &BezierDotBrush, &AreaBrush,
          &FontboxBrush, &StartDotBrush, &NodeBrush, &ActiveBrush, &BkGrdCharBorderBrush})
        Delete(*b);
}

// In Windows GDI a dotted or dashed pen wider than one unit is drawn solid, so a larger
// SchemePenWidth would lose the look of the PS_DOT and PS_DASH pens.
HPEN Pen(int style, COLORREF c) {
    return CreatePen(style, SchemePenWidth, c);
}

} // namespace

// An index outside the block's count is dropped without notice, so palNumEntries has to be set
// first, and the caller must have allocated that many entries.
void SetPaletteEntry(LOGPALETTE* block, int index, COLORREF colour) {
    if (!block || index < 0 || index >= block->palNumEntries)
        return;
    // The entries run on past the declared one, as in every palette block.
    PALETTEENTRY* entries = block->palPalEntry;
    PALETTEENTRY& e = entries[index];
    // Only the three low bytes are taken, so RGB and PALETTERGB values give the same entry.
    e.peRed = GetRValue(colour);
    e.peGreen = GetGValue(colour);
    e.peBlue = GetBValue(colour);
    // Gives the colour a system palette entry of its own where one is free, instead of merging it
    // with an equal colour already there.
    e.peFlags = PC_NOCOLLAPSE;
}

void ApplyColorSet(int colorSet, HWND frame) {
    GreyColor = RGB(150, 150, 150);
    int bits = ScreenBitsPerPixel();
    // The first limit that fits wins: 8 bits gives 0, 255, 255, while a 24-bit screen passes all
    // three tests and gets 50, 128, 128.
    if (bits <= 4)
        RulerMarkColor = RGB(128, 0, 0);
    else if (bits <= 8)
        RulerMarkColor = RGB(0, 255, 255);
    else if (bits <= 16)
        RulerMarkColor = RGB(50, 255, 255);
    else
        RulerMarkColor = RGB(50, 128, 128);
    PaletteGrey = PALETTERGB(190, 190, 190);

    if (colorSet >= COLOR_SET_STANDARD && colorSet <= COLOR_SET_ALTERNATIVE)
        SetRoles(colorSet);

    // Room for 21 entries, as the block the palette is made from has always had.
    std::vector<uint8_t> storage(sizeof(LOGPALETTE) + 20 * sizeof(PALETTEENTRY));
    // The block lives inside `storage`, which frees it on return; it must not be deleted.
    // LOGPALETTE itself declares one entry, hence the 20 added for 21.
    auto* block = new (storage.data()) LOGPALETTE;
    block->palVersion = 0x300;
    // Set before the entries are filled, since SetPaletteEntry tests each index against it.
    block->palNumEntries = APP_PALETTE_ENTRIES;
    const ColourRoles& c = SchemeColours;
    // The palette has its own order, not that of the roles: Area is role 9 but entry 0, and the
    // last two roles change places at 16 and 17. The seventeen roles and two greys fill entries 0
    // to 18.
    SetPaletteEntry(block, 0, c.Area);
    SetPaletteEntry(block, 1, GreyColor);
    SetPaletteEntry(block, 2, c.Active);
    SetPaletteEntry(block, 3, c.CharFill);
    SetPaletteEntry(block, 4, c.OutineDot);
    SetPaletteEntry(block, 5, c.BezierDot);
    SetPaletteEntry(block, 6, c.CharFillBorder);
    SetPaletteEntry(block, 7, c.Outline);
    SetPaletteEntry(block, 8, c.Fontbox);
    SetPaletteEntry(block, 9, c.FontboxBorder);
    SetPaletteEntry(block, 10, c.StartDot);
    SetPaletteEntry(block, 11, c.StemDot);
    SetPaletteEntry(block, 12, c.Stem);
    SetPaletteEntry(block, 13, c.Border);
    SetPaletteEntry(block, 14, c.BkGrdChar);
    SetPaletteEntry(block, 15, c.BkGrdCharBorder);
    SetPaletteEntry(block, 16, c.BkGrdCharBmpArea);
    SetPaletteEntry(block, 17, c.BkGrdCharBmp);
    SetPaletteEntry(block, 18, PaletteGrey);
    // Entry 19 is the printers' fill grey; white until they set it.
    SetPaletteEntry(block, 19, RGB(255, 255, 255));
    Delete(AppPalette);
    AppPalette = CreatePalette(block);

    // The old objects go before the handles are overwritten below; afterwards nothing would refer
    // to them.
    DeletePensAndBrushes();

    // Asked anew on each call, so a changed system colour is picked up with the next colour set.
    WorkspaceColor = GetSysColor(COLOR_APPWORKSPACE);
    WorkspaceBrush = CreateSolidBrush(WorkspaceColor);
    // A PS_NULL pen draws nothing; its colour has no effect.
    NullPen = Pen(PS_NULL, c.Outline);
    CharFillBorderPen = Pen(PS_SOLID, c.CharFillBorder);
    FontboxBorderPen = Pen(PS_SOLID, c.FontboxBorder);
    BezierDotPen = Pen(PS_SOLID, c.BezierDot);
    ActiveDottedPen = Pen(PS_DOT, c.Active);
    OutlinePen = Pen(PS_SOLID, c.Outline);
    StemDottedPen = Pen(PS_DOT, c.Stem);
    StemDashedPen = Pen(PS_DASH, c.Stem);
    StartDotPen = Pen(PS_SOLID, c.StartDot);
    StemDotPen = Pen(PS_SOLID, c.StemDot);
    NodePen = Pen(PS_SOLID, c.OutineDot);
    ActivePen = Pen(PS_SOLID, c.Active);
    GreyDottedPen = Pen(PS_DOT, GreyColor);
    BkGrdCharPen = Pen(PS_SOLID, c.BkGrdChar);
    RulerMarkPen = Pen(PS_SOLID, RulerMarkColor);

    HintHandleBrush = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    CharFillBrush = CreateSolidBrush(c.CharFill);
    BezierDotBrush = CreateSolidBrush(c.BezierDot);
    AreaBrush = CreateSolidBrush(c.Area);
    FontboxBrush = CreateSolidBrush(c.Fontbox);
    StartDotBrush = CreateSolidBrush(c.StartDot);
    NodeBrush = CreateSolidBrush(c.OutineDot);
    ActiveBrush = CreateSolidBrush(c.Active);
    BkGrdCharBorderBrush = CreateSolidBrush(c.BkGrdCharBorder);

    // Comes last, when the new palette exists. SetUpColourScheme passes 0 and so skips it.
    if (frame)
        RealizeAppPalette(frame);
}

void SetUpColourScheme() {
    SchemePenWidth = 0;
    WorkspaceColor = GetSysColor(COLOR_APPWORKSPACE);
    ApplyColorSet(AppSettings ? AppSettings->ColorSet : COLOR_SET_STANDARD, 0);
}

// OutlinePen can stand for all the pens because ApplyColorSet creates them together and
// DeletePensAndBrushes clears them together.
bool OutlinePenReady() {
    return OutlinePen != 0;
}

// Can be called twice, as the handles are zeroed. The role colours stay, and ApplyColorSet can
// build the objects again.
void FreeColorScheme() {
    DeletePensAndBrushes();
    Delete(AppPalette);
}
