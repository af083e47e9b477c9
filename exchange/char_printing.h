// The print engine of one character: it finds the default printer, opens its
// DC, maps the character onto the page at the height the print options ask
// for and draws its filled outline with the accessories switched on. The same
// drawing serves the print dialog's preview pane.
#pragma once

#include "common/edit_record.h"
#include "font/outline_buffer.h"
#include "platform/owl.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct Settings;
struct PrintOptionsBlock;
class Type1Font;
class GlyphRenderer;
class PrintingDialog;

// The default printer as the print dialog and the printing box name it: the
// device, " an " and the port without its trailing colon.
extern std::string PrinterDisplayName;

// Results of the engines' set-up and jobs.
constexpr int PRINT_ABORTED = -99;        // the user cancelled
constexpr int PRINT_CHAR_STREAM = -11;    // a printer that cannot draw
constexpr int PRINTER_NAME_LIMIT = 80;    // of the driver, device and port names
constexpr int PRINT_OUTLINE_FLATNESS = 5; // on paper
constexpr int PREVIEW_OUTLINE_FLATNESS = 40;

// The three parts of a WIN.INI device= value ("device,driver,port"): 0, or
// -1 for none set, -2..-6 for a missing or empty part (as FindDefaultPrinter).
int SplitDeviceValue(const std::string& value, std::string& device, std::string& driver,
                     std::string& port);
// "device an port", the port without its trailing colon.
std::string MakePrinterDisplayName(const std::string& device, const std::string& port);

class CharPrinter {
  public:
    CharPrinter(EditRecord& record, Type1Font& font, const std::string& glyphName,
                Settings& settings, owl::Window* parent);
    virtual ~CharPrinter();
    CharPrinter(const CharPrinter&) = delete;
    CharPrinter& operator=(const CharPrinter&) = delete;

    virtual int FindDefaultPrinter();
    virtual int GetPhysicalPageSize(int& x, int& y);
    virtual int GetPrintingOffset(int& x, int& y);
    virtual int CreatePreviewDC(HDC& dc, HWND window);
    virtual int CreatePrinterDC();
    virtual int CheckPrinterTechnology();
    virtual int SetPrintPreviewMapping(HDC dc, HWND pane);
    virtual int SetPrinterMapping(HDC dc);
    virtual int PixelsPer100Units(HDC dc);
    virtual void PageEdgeToLogical(HWND window, HDC dc, int kind, int& x, int& y);
    virtual int OpenPrintingDialog();
    virtual void DrawLegendPlaceholders(HDC dc, HWND pane);
    virtual void SetLegendMapping(HDC dc);
    virtual void DrawLegend(HDC dc);
    virtual void DrawGuidelines(HDC dc);
    virtual void DrawCropMarks(HDC dc, int arm);
    virtual void DrawHStems(HDC dc);
    virtual void DrawVStems(HDC dc);
    virtual void DrawControlPoints(HDC dc, int size);
    virtual void DrawAnchorPoints(HDC dc, int size);
    virtual void DrawCoordinates(HDC dc, int textSize);
    virtual void DrawCoordinateTicks(HDC dc, HWND pane, int size);
    virtual void DrawFill(HDC dc);
    virtual void MakeJobTitle(std::string& text);
    virtual int DrawPrintPreview(HDC dc, HWND pane);
    virtual int RunPrintJob(int reserved);

    EditRecord& Record;
    Type1Font& Font;
    Settings& AppSettingsRef;
    owl::Window* Parent;
    std::unique_ptr<GlyphRenderer> Renderer;
    std::unique_ptr<OutlineBuffer> Buffer; // during one preview or job
    std::string GlyphName;
    HDC PrinterDC = 0;
    std::string DriverName, DeviceName, PortName;
    int16_t PenWidth = 0;
    std::unique_ptr<PrintingDialog> PrintingBox;

    // The print options of the settings (read at every drawing call).
    const PrintOptionsBlock& Options() const;
    // Closes the printing box, as the print command does after the job.
    void ClosePrintingBox();

  protected:
    // The viewport extents of the page mapping for an area of w x h pixels of
    // `dc` that stands for the printer's page: 1300 units (`windowUnits`)
    // measure `size1000` mm per 1000 units (mode 1) or `sizeCap` mm per cap
    // height (mode 2); mode 0 fills the smaller side. x is scaled from the
    // page's width and y from its height, so that pixels that are not square
    // draw the glyph undistorted.
    void PageExtents(HDC dc, int w, int h, int mode, int size1000, int sizeCap, int& ex, int& ey);
    // The cap-height condition of the size modes: false when mode 2 has no cap height.
    bool SizeModeUsable(int mode) const;
    virtual int SizeMode() const;
    // The frame of every job: StartDoc, StartPage, the page, the two
    // cancellation points, EndPage, EndDoc.
    int RunJobFrame(const std::function<void(HDC)>& drawPage);
    // A pen of the engine's width.
    HPEN MakePen(int style, COLORREF colour = 0) const;
    // The fill brush by FillPattern (palette entry 19 set to its grey), or
    // the stock null brush; the caller deletes what it gets unless stock.
    HBRUSH MakeFillBrush(HDC dc);
    // Draws the point (font units) as the page shows it: through the font
    // matrix and times 8.
    POINT Mapped(int x, int y) const;
    void RenderCharacter(int flatness);
    // The character's layers in their order, below the legend; pane 0: on paper.
    void DrawLayers(HDC dc, HWND pane);
    void FreeBuffer() { Buffer.reset(); }
    // The common text of the legend; labels[4] in order of the lines.
    void DrawLegendLines(HDC dc, const std::string (&labels)[4], const std::string& firstValue);
    // Coordinate labels or their placeholder ticks: one per anchor.
    struct Label {
        POINT at;
        int cls; // the direction class that places it
        std::string text;
        UINT align;
    };
    void CollectLabels(HDC dc, HWND pane, int height, std::vector<Label>& labels);
};

// "DD.MM.YY   hh:mm:ss" of the time.
std::string PrintDateText(std::time_t when);
