// Printing: printer device contexts that record each page and write the job
// as vector PDF (through cairo), the printers of WIN.INI filled from the CUPS
// destinations with one PDF-file device always present, and the per-printer
// paper, orientation and resolution that the printer driver's set-up edits.
#pragma once

#include "platform/wintypes.h"

#include <functional>
#include <string>
#include <vector>

// Escapes (Escape)
constexpr int GETPHYSPAGESIZE = 12;   // out: POINT, the paper in device pixels
constexpr int GETPRINTINGOFFSET = 13; // out: POINT, the printable area's top-left on the paper

// Results of the job calls
constexpr int SP_ERROR = -1;     // general failure
constexpr int SP_APPABORT = -2;  // the job was aborted by the program
constexpr int SP_USERABORT = -3; // the user cancelled (the output file was not chosen)
constexpr int SP_OUTOFDISK = -4; // the output could not be written

struct DOCINFO {                       // a print job's description (StartDoc)
    int cbSize = sizeof(DOCINFO);      // size of this record
    const char* lpszDocName = nullptr; // the job's title (UTF-8)
    const char* lpszOutput = nullptr;  // output file; null: the device decides
};

// A printer DC for the device of WIN.INI [devices]; 0 when the driver is not
// ours or the device is not listed. Metrics follow the device's settings.
HDC CreateDC(const char* driver, const char* device, const char* port, const void* initData);
// Device escapes: GETPHYSPAGESIZE, GETPRINTINGOFFSET; > 0 on success, 0 for
// an unknown escape or a DC that is no printer.
int Escape(HDC hdc, int escape, int inCount, const void* inData, void* outData);
// Starts a job: a positive job id, or SP_ERROR / SP_USERABORT. The PDF-file
// device asks for the file through the print-file chooser.
int StartDoc(HDC hdc, const DOCINFO* info);
int StartPage(HDC hdc); // > 0; SP_ERROR outside a job
int EndPage(HDC hdc);   // renders the page recorded since StartPage; > 0 or SP_ERROR
// Ends the job: the PDF goes to its file (replacing it whole) or to CUPS.
// > 0, or SP_OUTOFDISK / SP_ERROR; nothing is left behind on failure.
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc); // drops the job; nothing is written; > 0

namespace platform {

// The name of our printer driver in WIN.INI (its module is TSPRINT.DRV).
constexpr const char* kPrinterDriver = "TSPRINT";
// The device that writes PDF files, and its port.
constexpr const char* kPdfDevice = "PDF File";
constexpr const char* kPdfPort = "FILE:";
// The port of devices that are CUPS destinations (the device name is the queue).
constexpr const char* kCupsPort = "CUPS:";

// Rewrites WIN.INI [devices] from the CUPS destinations (devices of our
// driver no longer in CUPS go) and the PDF-file device; sets [windows]
// device= when it names no listed printer (CUPS's default, else the first,
// else the PDF device). Run at start-up.
void InstallPrinters();

struct PaperSize {
    std::string name;    // "A4", "Letter", or CUPS's media name
    double widthMm = 0;  // portrait width
    double heightMm = 0; // portrait height
};
// The papers a device offers: A4, Letter and the rest of the standard set,
// then the sizes CUPS lists for a CUPS destination.
std::vector<PaperSize> PrinterPapers(const std::string& device);
// The resolutions offered, x and y in dots per inch.
struct PrinterResolution {
    int x = 300, y = 300;
};
std::vector<PrinterResolution> PrinterResolutions();

// One printer's set-up, remembered in WIN.INI under a section of the device's name.
struct PrinterSettings {
    std::string paper = "A4";
    bool landscape = false;
    PrinterResolution resolution;
};
PrinterSettings ReadPrinterSettings(const std::string& device);
bool WritePrinterSettings(const std::string& device, const PrinterSettings& settings);

// Asks for the PDF file of a job on the PDF-file device (document name,
// owner window); false when the user cancels. The program sets it; without
// one a job needs DOCINFO's output name.
using PrintFileChooser = std::function<bool(const std::string& docName, std::string& path)>;
void SetPrintFileChooser(PrintFileChooser chooser);

// What CUPS reports, for messages: the last error text of a failed job.
std::string LastPrintError();

namespace test {
// Makes libcups unavailable (as on a machine without it) or available again.
void HideCupsLibrary(bool hidden);
} // namespace test

} // namespace platform
