// The two dialogs that edit a character view's background layer: the
// template dialog (a glyph of the font or a clipboard character drawn behind
// the character) and the bitmap dialog (a picture file or a clipboard bitmap
// drawn behind it). Both work on the live layer, so Test shows the change in
// the view at once; the character window keeps a copy to restore on Cancel.
#pragma once

#include "common/dialog_base.h"

#include <string>

class BackgroundLayer;
class GlyphPreview;
class Type1Font;
struct EditRecord;

// Controls of both dialogs.
constexpr int IDC_LAYER_TEST = 11;
// The template dialog.
constexpr int IDC_TEMPLATE_SHOW = 100;
constexpr int IDC_TEMPLATE_GLYPHS = 101;
constexpr int IDC_TEMPLATE_X_LABEL = 111;
constexpr int IDC_TEMPLATE_X = 112;
constexpr int IDC_TEMPLATE_X_SPIN = 113;
constexpr int IDC_TEMPLATE_Y_LABEL = 121;
constexpr int IDC_TEMPLATE_Y = 122;
constexpr int IDC_TEMPLATE_Y_SPIN = 123;
constexpr int IDC_TEMPLATE_SOURCE = 131;
constexpr int IDC_TEMPLATE_DESCRIPTION = 150;
constexpr int IDC_TEMPLATE_TAKE = 190;
// The bitmap dialog.
constexpr int IDC_BITMAP_SHOW = 200;
constexpr int IDC_BITMAP_HEIGHT_LABEL = 211;
constexpr int IDC_BITMAP_HEIGHT = 212;
constexpr int IDC_BITMAP_HEIGHT_SPIN = 213;
constexpr int IDC_BITMAP_X_LABEL = 221;
constexpr int IDC_BITMAP_X = 222;
constexpr int IDC_BITMAP_X_SPIN = 223;
constexpr int IDC_BITMAP_Y_LABEL = 231;
constexpr int IDC_BITMAP_Y = 232;
constexpr int IDC_BITMAP_Y_SPIN = 233;
constexpr int IDC_BITMAP_INVERTED = 240;
constexpr int IDC_BITMAP_DESCRIPTION = 250;
constexpr int IDC_BITMAP_SOURCE = 281;
constexpr int IDC_BITMAP_LOAD = 290;

// What both dialogs share: the layer they edit, OK and Test storing the
// fields, Cancel, Help and the place beside the main window.
class LayerDialog : public DialogBase {
  public:
    LayerDialog(EditRecord& record, Type1Font& font, BackgroundLayer& layer, owl::Window* parent,
                const char* templateName, DialogPosition* position, const char* helpKey);

    EditRecord& Record;
    Type1Font& Font;
    BackgroundLayer& Layer;

    void DefaultDialogPlacement() override;
    // 0 stored; -1 a refused field (its message shown).
    virtual int StoreLayerSettings() = 0;
    // Test: the view shows the layer as it now stands.
    virtual void ShowLayerInView();

    OWL_DECLARE_RESPONSE_TABLE()
    void CmOk(owl::Message& msg);
    void CmCancel(owl::Message& msg);
    void CmTest(owl::Message& msg);
    void CmHelp(owl::Message& msg);

  private:
    const char* helpKey_;
};

class TemplateDialog : public LayerDialog {
  public:
    TemplateDialog(EditRecord& record, Type1Font& font, BackgroundLayer& layer, owl::Window* parent,
                   const char* templateName, DialogPosition* position);

    GlyphPreview* Preview = nullptr; // a child window, freed with the dialog

    void SetupWindow() override;
    int StoreLayerSettings() override { return StoreTemplateSettings(); }

    // 0 when an entry (after its blank) equals the name, -1 otherwise.
    virtual int SelectTemplateGlyph(const std::string& name);
    virtual void ScrollTemplateGlyphList();
    virtual void FillTemplateGlyphList();
    virtual void ReadTemplateSource();
    virtual void LoadClipboardTemplate();
    virtual void UpdateTemplatePreview();
    virtual void InitTemplateControls();
    // 0 stored; -1 a refused field (its message shown).
    virtual int StoreTemplateSettings();
    virtual void EnableTemplateControls();

    OWL_DECLARE_RESPONSE_TABLE()
    void IdShow(owl::Message& msg);
    void IdSource(owl::Message& msg);
    void IdGlyphs(owl::Message& msg);
    void IdTake(owl::Message& msg);
    void IdXSpin(owl::Message& msg);
    void IdYSpin(owl::Message& msg);
};

class BackgroundBitmapDialog : public LayerDialog {
  public:
    BackgroundBitmapDialog(EditRecord& record, Type1Font& font, BackgroundLayer& layer,
                           owl::Window* parent, const char* templateName, DialogPosition* position);

    void SetupWindow() override;
    int StoreLayerSettings() override { return StoreBitmapSettings(); }
    // The view's stretched copy of the picture is made again.
    void ShowLayerInView() override;

    virtual void ReadBitmapSource();
    virtual void InitBitmapControls();
    virtual void UpdateBitmapDescription();
    // "800×600" while the view's picture is valid, else empty.
    virtual std::string FormatBitmapSize();
    // 0 stored; -1 a refused field (its message shown).
    virtual int StoreBitmapSettings();
    virtual void EnableBitmapControls();
    virtual void LoadBitmapFile();
    virtual void LoadClipboardBitmap();
    // 0 | -1 (no bitmap on the clipboard, or none readable).
    virtual int ReadClipboardBitmap();

    OWL_DECLARE_RESPONSE_TABLE()
    void IdShow(owl::Message& msg);
    void IdSource(owl::Message& msg);
    void IdLoad(owl::Message& msg);
    void IdHeightSpin(owl::Message& msg);
    void IdXSpin(owl::Message& msg);
    void IdYSpin(owl::Message& msg);
    void WMWindowPosChanged(owl::Message& msg);

  private:
    // The layer after a loaded picture: shrunk, shown, described.
    void TakeLoadedPicture(uint8_t fromFile);
};
