// The kerning window: the MDI child in which the user sets the kern pairs of
// one open font. A strip of header controls (pair, amount, step buttons),
// the current pair and the sample text in two views with a movable split,
// and the kerning commands. Everything it shows lives in the font, so a
// reopened window finds the same pair, amount, step and sample text.
#pragma once

#include "font/font_document.h"
#include "kerning/kern_amounts.h"
#include "platform/owl.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Forward declarations are enough here because the header holds these types only through pointers,
// references and unique_ptr. A member held by value would need the full definition, as
// KernReferences does.
class AutoKerner;
class GlyphRenderer;
class OutlineBuffer;
class KernPairView;
class KernSplitBar;
class SampleTextView;
class Type1Font;
struct EditRecord;

// Header controls.
constexpr int ID_KERN_LABEL = 103;
constexpr int ID_KERN_LOADPAIR = 10500;
constexpr int ID_KERN_ONOFF = 10501;
constexpr int ID_KERN_LEFTSTEP = 10502;
constexpr int ID_KERN_RIGHTSTEP = 10503;
constexpr int ID_KERN_LEFTLIST = 10504;
constexpr int ID_KERN_RIGHTLIST = 10505;
constexpr int ID_KERN_AMOUNTLIST = 10506;
constexpr int ID_KERN_SAVEPAIR = 10507;
constexpr int ID_KERN_AUTOKERN = 10509;
constexpr int KERN_HEADER_HEIGHT = 23;
constexpr UINT IDT_RELEASECAPTURE = 997;
// Bounds for the split position held in SplitShare, whose starting value of 250 lies inside them.
constexpr int KERN_SPLIT_SHARE_MIN = 50;
constexpr int KERN_SPLIT_SHARE_MAX = 950;

// The second base lets code that holds only a KernWindowLink refresh or close this window without
// knowing the window class.
class KernWindow : public owl::MDIChild, public KernWindowLink {
  public:
    // The font is kept by reference, not copied, so it must outlive the window.
    KernWindow(owl::MDIFrame* frame, Type1Font& font, const std::string& caption);
    // Defined out of line because Renderer and Kerner point to types that are incomplete here. An
    // inline destructor would have to delete them and would not compile.
    ~KernWindow() override;

    const char* ClassName() override { return "SV_KernWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void SetupWindow() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    virtual void SetFileLabel();
    virtual void AddCharWindowSysMenuItem();
    virtual void FillGlyphLists();
    virtual void SelectCurrentPairInLists();
    virtual void ShowCurrentAmount();
    virtual void LookupCurrentAmount();
    virtual void KerningOn();
    virtual void KerningOff();
    virtual void CheckInvalidPairs();
    // 0; -1 when a name has no code, -2 when the list is full.
    virtual int StorePair(const std::string& left, const std::string& right);
    virtual void ApplySampleText();
    virtual void UpdateCaption();
    virtual void CheckFontSpacingMenu();
    virtual void PaintIcon(HDC dc);
    virtual void CloseToolbarDropDowns();
    virtual void FitSplitToSampleText();
    virtual void DrawSplitDragLine(int x, int y, int width);
    virtual void AutoKernCurrentPair();
    // Auto-kerns every selected pair with a progress box; 0, -1 when stopped.
    virtual int AutoKernTable();

    // KernWindowLink
    void KernRefresh() override;
    void CloseKernWindow() override;

    // A reference cannot be rebound, so a window serves the same font for its whole life.
    Type1Font& Font;
    // The three child pointers are null until the children are created, and a message such as
    // WM_SIZE can arrive before that.
    KernPairView* PairView = nullptr;
    SampleTextView* SampleView = nullptr;
    KernSplitBar* SplitBar = nullptr;
    int SplitBarWidth = 0;
    int SplitShare = 250;
    KernReferences References;
    // Holds -32768 to 32767, while SetAmount takes an int. An amount of 40000 stored here would
    // come out as -25536, so the range matters before the assignment.
    int16_t SavedKernAmount = 0;
    uint8_t SavedKerningShown = 1;

    // Declaring a handler below is not enough to have it called. It also needs an entry in the
    // response table that goes with this declaration.
    OWL_DECLARE_RESPONSE_TABLE()
    void CmLoadPair(owl::Message& msg);
    void CmPreviousPair(owl::Message& msg);
    void CmNextPair(owl::Message& msg);
    void CmSavePair(owl::Message& msg);
    void CmDeletePair(owl::Message& msg);
    void CmDeleteAllPairs(owl::Message& msg);
    void CmUndo(owl::Message& msg);
    void CmLeftChar(owl::Message& msg);
    void CmRightChar(owl::Message& msg);
    void CmSampleText(owl::Message& msg);
    void CmUnderline(owl::Message& msg);
    void CmKerningOnOff(owl::Message& msg);
    void CmFontSpacing(owl::Message& msg);
    void CmFontSpacingCustom(owl::Message& msg);
    void CmAutoKernPair(owl::Message& msg);
    void CmKerning(owl::Message& msg);
    void CmSplitDown(owl::Message& msg);
    void CmSplitUp(owl::Message& msg);
    void CmSplitFit(owl::Message& msg);
    void CmCharacterWindow(owl::Message& msg);
    void CmPassOn(owl::Message& msg);
    void CmSpacing(owl::Message& msg);
    void CmPrint(owl::Message& msg);
    void IdLabel(owl::Message& msg);
    void IdLoadPair(owl::Message& msg);
    void IdSavePair(owl::Message& msg);
    void IdOnOff(owl::Message& msg);
    void IdLeftStep(owl::Message& msg);
    void IdRightStep(owl::Message& msg);
    void IdAutoKern(owl::Message& msg);
    // The side and the list id are parameters, so one body can serve either glyph list. With that
    // signature it cannot be a table entry itself, unlike IdLeftList and IdRightList.
    void PickPairGlyph(owl::Message& msg, OutlineBuffer& side, int listId);
    void IdLeftList(owl::Message& msg);
    void IdRightList(owl::Message& msg);
    void IdAmountList(owl::Message& msg);
    void UMStartup(owl::Message& msg);
    void UMKernRefresh(owl::Message& msg);
    void UMGetEditContext(owl::Message& msg);
    void UMDragKernAmount(owl::Message& msg);
    void UMPairDblClk(owl::Message& msg);
    void UMSampleDblClk(owl::Message& msg);
    void UMSamplePairPicked(owl::Message& msg);
    void UMSampleTextTest(owl::Message& msg);
    void UMAutoKernTest(owl::Message& msg);
    void UMAutoKernPrepare(owl::Message& msg);
    void UMControlHelp(owl::Message& msg);
    void UMViewPress(owl::Message& msg);
    void UMLayoutChildren(owl::Message& msg);
    void UMSetSplit(owl::Message& msg);
    void UMTrackSplit(owl::Message& msg);
    // Windows sends this message to an MDI child both when it gains and when it loses activation,
    // so the two cases have to be told apart.
    void WMMDIActivate(owl::Message& msg);
    void WMSysCommand(owl::Message& msg);
    void WMRButtonDown(owl::Message& msg);
    void UMStatusPopup(owl::Message& msg);
    void UMWindowPopup(owl::Message& msg);
    void UMFilePopup(owl::Message& msg);
    void WMLButtonDown(owl::Message& msg);
    void WMLButtonUp(owl::Message& msg);
    void WMMouseMove(owl::Message& msg);
    void WMTimer(owl::Message& msg);
    void WMClose(owl::Message& msg);
    void WMEraseBkgnd(owl::Message& msg);
    void WMSize(owl::Message& msg);
    void WMKeyDown(owl::Message& msg);
    void WMDrawItem(owl::Message& msg);
    // Windows paints with the returned brush after the handler has ended, so that brush must stay
    // alive beyond the call.
    void WMCtlColor(owl::Message& msg);
    void TrackResourcePopup(const char* resource, HWND from, POINT p, UINT flags);

  private:
    // Although the method is const, it hands out a modifiable record, so callers can change the
    // edit state through it.
    EditRecord& Record() const;
    HWND Control(int id) const;
    void StepAmount(int direction);
    void SetAmount(int amount);
    void RedrawViews();
    void LoadChar(bool left);
    void ReloadSampleView();
    void ShowPairByIndex(int index);
    void AfterPairChange();
    void SelectName(int listId, const std::string& name);
    // Returns a copy, so the text stays valid after the list's selection or contents change.
    std::string ListText(int listId) const;
    void LayoutChildren();
    void MoveSplitDragLine(int y);
    void StartSplitDrag();
    void SetButtonBitmaps();
    HBITMAP Bitmap(const char* name);
    int RunDialog(owl::Dialog& dialog);

    // Members are destroyed in reverse order of declaration, so Kerner goes before Renderer. Keep
    // this order if the kerner comes to depend on the renderer.
    std::unique_ptr<GlyphRenderer> Renderer;
    std::unique_ptr<AutoKerner> Kerner;
    bool LeftDown = false;
    bool SplitLineDrawn = false;
    bool SplitDragging = false;
    // Zero is also a valid position, so it cannot signal that no line is drawn; SplitLineDrawn
    // carries that.
    int LastDragY = 0;
    // These are plain GDI handles, which no member destructor releases. Each one created needs a
    // single DeleteObject, made while it is not selected into a device context.
    HBRUSH WhiteBrush = 0;
    HBRUSH LightGreyBrush = 0;
    HFONT AmountFont = 0; // the amount field's face, narrow enough for four characters
    // Keys are copies of the names, so a caller's string need not persist. Indexing with an
    // unknown name would insert a null handle, and destroying the map frees its entries but not
    // the bitmaps.
    std::map<std::string, HBITMAP> Bitmaps;
};
