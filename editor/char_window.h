// The character window: the MDI child in which one character of an open
// font is edited. It holds one character document, shows it through the
// edit view with its rulers, the header bar and the command list, and turns
// menu commands, toolbar buttons, keys and the view's messages into document
// operations.
#pragma once

#include "common/edit_record.h"
#include "platform/dialogs.h"
#include "platform/owl.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CharDocument;
class CharEditView;
class CommandListBox;
class PanelButton;
class BitmapPanelButton;
class PanelComboBox;
class HorizontalRuler;
class VerticalRuler;
class RulerCorner;
class Type1Font;
class OutlineCommand;

// Control ids of the header bar and the command list.
constexpr int ID_LOADBUTTON = 102;
constexpr int ID_NAMEFIELD = 103;
constexpr int ID_CHARCOMBO = 104;
constexpr int ID_FILLBUTTON = 105;
constexpr int ID_STEMSBUTTON = 106;
constexpr int ID_GUIDESBUTTON = 107;
constexpr int ID_SAVEBUTTON = 109;
constexpr int ID_COMMANDLIST = 201;
constexpr int ID_GRIDBUTTON = 10931;
constexpr int ID_BACKGROUNDBUTTON = 10932;
constexpr int ID_TEMPLATEBUTTON = 10933;

constexpr int CHAR_HEADER_HEIGHT = 23;
constexpr int CHAR_LIST_WIDTH = 163;
// The hourglass of the clipboard copies ends with this timer.
constexpr UINT CHAR_WINDOW_TIMER = 996;
constexpr UINT CHAR_WINDOW_TIMER_MS = 300;
// The system-menu item of the kerning window.
constexpr UINT SC_KERNINGWINDOW = 801;

// Positions computed from the ListPos setting.
struct CharWindowLayout {
    int16_t ListX = 0;
    int16_t ListWidth = CHAR_LIST_WIDTH;
    int16_t ViewX = CHAR_LIST_WIDTH;
    int16_t HeaderHeight = CHAR_HEADER_HEIGHT;
    int16_t ViewWidth = 0;
};

class CharWindow;
struct Settings;
// The program's settings, or the defaults while none are loaded.
const Settings& CurrentSettings();

class CharWindow : public owl::MDIChild {
  public:
    // ChildKind 0: a new document that opens `path`.
    static CharWindow* InitCharWindowOpenFile(owl::MDIFrame* frame, const char* title,
                                              const std::string& path);
    // ChildKind 4: a new document on a new font NoName<n>.pfb.
    static CharWindow* InitCharWindowNewFont(owl::MDIFrame* frame, const char* title);
    // ChildKind 3: a new document on the open font of `source`.
    static CharWindow* InitCharWindowOnFont(owl::MDIFrame* frame, const char* title,
                                            Type1Font* font, CharDocument* source);
    // ChildKind 2: a further view of `document`.
    static CharWindow* InitCharWindowNewView(owl::MDIFrame* frame, const char* title,
                                             CharDocument* document);
    ~CharWindow() override;

    // --- fields ---
    CharEditView* View = nullptr;
    EditRecord* Record = nullptr; // the document's record, for the window's whole life
    Type1Font* Font = nullptr;
    PanelButton* NameField = nullptr;
    BitmapPanelButton* LoadButton = nullptr;
    PanelComboBox* CharCombo = nullptr;
    BitmapPanelButton* FillButton = nullptr;
    BitmapPanelButton* TemplateButton = nullptr;
    BitmapPanelButton* BackgroundButton = nullptr;
    BitmapPanelButton* StemsButton = nullptr;
    BitmapPanelButton* GuidesButton = nullptr;
    BitmapPanelButton* GridButton = nullptr;
    BitmapPanelButton* SaveButton = nullptr;
    CommandListBox* CommandLines = nullptr;
    std::string FilePath;
    CharWindowLayout Layout;
    CharDocument* Document = nullptr;
    PointI16 MousePoint;
    BoxI16 SelectionRect;
    uint8_t ShiftPressed = 0;
    uint8_t CreationKind = 0; // 1 opened from a file, 2 new font, 0 on an open font
    int16_t ViewNumber = 0;
    uint8_t TraceComplete = 0;
    HorizontalRuler* HRulerWindow = nullptr;
    VerticalRuler* VRulerWindow = nullptr;
    RulerCorner* CornerWindow = nullptr;

    // The save button shows that the character has no unsaved change.
    bool SaveInactive = true;

    // --- class and life ---
    const char* ClassName() override { return "SV_FileWindow"; }
    void GetWindowClass(WNDCLASS& wc) override;
    void SetupWindow() override;
    bool CanClose() override;
    void Paint(HDC dc, PAINTSTRUCT& ps) override;

    // --- operations ---
    void UpdateCaption();
    void UpdateNameField();
    void SetupSystemMenu();
    // Removes the queued left presses and releases of `window`; 0 when one
    // was removed, -1 otherwise.
    int DropQueuedClicks(HWND window);
    void NudgeSelection(UINT key);
    void CreateCharViews();
    void NotifyFrameState();
    void OverdrawAllViews();
    void ShowFilled();
    void ShowOutline();
    void PaintIconic(HDC dc);
    void ComputeCharWindowLayout();
    void ApplyCharWindowLayout();
    void RefreshCharWindow();
    void ShowZoomPopup(POINT framePoint);
    void ShowWindowPopup(POINT clientPoint);

    // Selection helpers over the record's command list.
    OutlineCommand* HitTestAllCommands();
    OutlineCommand* FindHitCommand();
    void DeselectEveryCommand();
    void SelectHitCommands();
    void SelectEnclosedMovetos();
    void SelectMarkedCommands();
    void DeselectHitCommands();
    void DeselectUnhitCommands();
    void ToggleCommandsInRect();
    void ClearCommandChanges();
    void UpdateHitFeedback(POINT devicePoint, WPARAM keys);
    // The group of the last hit command selected (Ctrl at a press).
    void SelectHitGroup();
    void SelectGroupsOfSelection();
    // Moves the selected points by (dx, dy) font units; true when guides or
    // zones moved, which changes the font rather than the character.
    bool TransformSelection(int dx, int dy);
    // A moved guide or zone reaches every document of the font.
    void SpreadFontLevelMove(OutlineCommand* moved);

    // Character operations shared by the commands, the header and the keys.
    void LoadCharacterByName(const std::string& name);
    // The save question for the loaded character: 1 go on, 2 cancelled.
    int QueryCloseCharacter();
    void ChooserDeleteCharacter();
    void ChooserDuplicateCharacter();
    void StartHStemTool();
    void StartVStemTool();
    void ChooserCopyCharacter();
    void ChooserPasteCharacter();
    // After a character was pasted under the record's ChosenCharacterName:
    // the windows that show that name load it again.
    void ShowPastedCharacter();
    // Character > Print (subject 0) and the kerning window's print (1).
    void StartPrint(uint8_t subject);
    void CharacterToTemplate();
    // The background layer's dialogs on the view's layer, restored from a
    // copy unless they end with OK.
    void ShowTemplateDialog();
    void ShowBackgroundBitmapDialog();
    // A clipboard bitmap as the shown background: 0, -1 nothing pasted.
    int PasteBitmapAsBackground();
    // Traces the background into the loaded character with the settings'
    // trace options; TraceComplete tells whether it ran to the end.
    void TraceArea();

    // A device point of the view in font units (through the inverse font
    // matrix), and the same snapped to the grid.
    PointI16 ViewPointToFontUnits(POINT devicePoint);
    PointI16 SnappedFontPoint(POINT devicePoint);
    // The grid-snapped point of a node move: the moved node's own point at
    // the pixel where the move started.
    PointI16 DragPoint(POINT devicePoint);

    // The document sends `message` to this window and then to its other views.
    void Broadcast(UINT message);
    // The zoom commands' common end: redraw, rulers, refresh when changed.
    void FinishZoom(int result);
    // Asks the font's active record to be this window's.
    void MakeRecordActive();
    // The hourglass with capture that timer 996 ends.
    void StartHourglass();
    // Performs the header button with that id as a click would.
    void PerformHeaderButton(int id);
    void ToggleDisplaySetting(uint8_t Settings::*setting);
    // Draws a header button's picture.
    void DrawHeaderItem(const DRAWITEMSTRUCT& item);

    OWL_DECLARE_RESPONSE_TABLE()
    // window messages (char_window.cpp)
    void UMCreateViews(owl::Message& msg);
    void UMStartup(owl::Message& msg);
    void WMMDIActivate(owl::Message& msg);
    void WMSize(owl::Message& msg);
    void UMComputeLayout(owl::Message& msg);
    void UMLayoutChildren(owl::Message& msg);
    void UMUpdateCaption(owl::Message& msg);
    void UMSetViewNumber(owl::Message& msg);
    void UMGetEditContext(owl::Message& msg);
    void UMRefresh(owl::Message& msg);
    void UMRebuildAllViews(owl::Message& msg);
    void UMRedrawAllViews(owl::Message& msg);
    void UMRebuildView(owl::Message& msg);
    void UMRedrawView(owl::Message& msg);
    void UMRedrawAll(owl::Message& msg);
    void UMRedrawArea(owl::Message& msg);
    void UMInvalidateView(owl::Message& msg);
    void UMCharacterChanged(owl::Message& msg);
    void UMRepaintRulers(owl::Message& msg);
    void UMStatusPopup(owl::Message& msg);
    void UMWindowPopup(owl::Message& msg);
    void WMSysCommand(owl::Message& msg);
    void WMTimer(owl::Message& msg);
    void WMLButtonDown(owl::Message& msg);
    void WMLButtonUp(owl::Message& msg);
    void WMLButtonDblClk(owl::Message& msg);
    void WMRButtonDown(owl::Message& msg);
    void WMEraseBkgnd(owl::Message& msg);

    // header bar and keys (header_bar.cpp)
    void LoadButtonClicked(owl::Message& msg);
    void CharComboChanged(owl::Message& msg);
    void FillButtonClicked(owl::Message& msg);
    void StemsButtonClicked(owl::Message& msg);
    void GuidesButtonClicked(owl::Message& msg);
    void BackgroundButtonClicked(owl::Message& msg);
    void TemplateButtonClicked(owl::Message& msg);
    void SaveButtonClicked(owl::Message& msg);
    void IgnoreControl(owl::Message& msg);
    void UMGridPopup(owl::Message& msg);
    void UMFilePopup(owl::Message& msg);
    void UMGridChanged(owl::Message& msg);
    void UMFillCharCombo(owl::Message& msg);
    void UMSelectCharInCombo(owl::Message& msg);
    void UMControlHelp(owl::Message& msg);
    void WMCtlColor(owl::Message& msg);
    void WMMeasureItem(owl::Message& msg);
    void WMDrawItem(owl::Message& msg);
    void WMDeleteItem(owl::Message& msg);
    void WMKeyDown(owl::Message& msg);
    void WMKeyUp(owl::Message& msg);
    void CommandListClicked(owl::Message& msg);
    void UMRefreshCommandList(owl::Message& msg);

    // the mouse editing protocol (char_window_mouse.cpp)
    void UMViewPress(owl::Message& msg);
    void UMViewDrag(owl::Message& msg);
    void UMViewRelease(owl::Message& msg);
    void UMToolHover(owl::Message& msg);
    void UMRedrawSelection(owl::Message& msg);

    // commands (char_window_commands.cpp)
    void CMFileSave(owl::Message& msg);
    void CMFileSaveAs(owl::Message& msg);
    void CMFileClose(owl::Message& msg);
    void CMFileInfo(owl::Message& msg);
    void CMFileHeader(owl::Message& msg);
    void CMFileParameters(owl::Message& msg);
    void CMUndo(owl::Message& msg);
    void CMRedo(owl::Message& msg);
    void CMSelectAll(owl::Message& msg);
    void CMRemoveOverlaps(owl::Message& msg);
    void CMDrawLines(owl::Message& msg);
    void CMHGuide(owl::Message& msg);
    void CMVGuide(owl::Message& msg);
    void CMCharSelect(owl::Message& msg);
    void CMCharPrevious(owl::Message& msg);
    void CMCharNext(owl::Message& msg);
    void CMCharSave(owl::Message& msg);
    void CMCharSaveAs(owl::Message& msg);
    void CMCharClose(owl::Message& msg);
    void CMCharNew(owl::Message& msg);
    void CMCharRename(owl::Message& msg);
    void CMCharDelete(owl::Message& msg);
    void CMSelectGroup(owl::Message& msg);
    void CMCharStatistics(owl::Message& msg);
    void CMFillOutline(owl::Message& msg);
    void CMRemoveUnusedSubrs(owl::Message& msg);
    void CMDecodePfb(owl::Message& msg);
    void CMDecodePfm(owl::Message& msg);
    void CMKerningWindow(owl::Message& msg);
    void CMNewCharWindow(owl::Message& msg);
    void UMNewCharWindow(owl::Message& msg);
    void CMNewView(owl::Message& msg);
    void CMToggleStems(owl::Message& msg);
    void CMToggleGuides(owl::Message& msg);
    void CMCharToTemplate(owl::Message& msg);
    // background layer and autotrace (char_window_exchange.cpp)
    void CMTemplate(owl::Message& msg);
    void CMBackgroundBitmap(owl::Message& msg);
    void CMAutotrace(owl::Message& msg);
    void UMTraceTest(owl::Message& msg);
    void CMZoomIn(owl::Message& msg);
    void CMZoomOut(owl::Message& msg);
    void CMZoomStandard(owl::Message& msg);
    void CMMagnifier(owl::Message& msg);
    void CMFitToWindow(owl::Message& msg);
    void CMZoomPreset(owl::Message& msg);
    void UMToolbarButton(owl::Message& msg);
    void UMExecCommand(owl::Message& msg);
    void CMFontBox(owl::Message& msg);
    void CMFontMatrix(owl::Message& msg);
    void UMCalcFontBBox(owl::Message& msg);
    void UMCalcGuidelines(owl::Message& msg);
    void UMFontMatrixChanged(owl::Message& msg);
    // editing, glyph tools, clipboard and print (char_window_commands.cpp)
    void CMEditCommand(owl::Message& msg);
    void CMSetStartNode(owl::Message& msg);
    void UMToolClick(owl::Message& msg);
    void CMGlyphTool(owl::Message& msg);
    void CMComposite(owl::Message& msg);
    void CMCopy(owl::Message& msg);
    void CMPaste(owl::Message& msg);
    void UMToolResult(owl::Message& msg);
    void CMCharPrint(owl::Message& msg);

  private:
    CharWindow(owl::MDIFrame* frame, const char* title, std::unique_ptr<CharDocument> owned,
               CharDocument* document, uint8_t kind);
    void SetupHeaderBar();
    void Bind(owl::Message& msg, UINT message);
    template <class Dialog> void RunLayerDialog(const char* templateName, int positionSlot);
    HWND attachedAs_ = 0; // the handle the document knows this view by
    POINT dragStart_{};   // view pixel where the present node move started
};
