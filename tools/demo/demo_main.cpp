// A small demonstration of the platform layer: an MDI frame with two
// children that draw with the raster. `--screenshot file.png` runs it on the
// headless screen and writes what it shows.
#include "platform/backend/headless.h"
#include "platform/windows.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Shares one client window handle between the frame and its children. BuildDemo creates the frame,
// whose WM_CREATE handler makes the MDI client and stores it here; NewChild then sends its
// requests to that client, so the frame has to come first. Both children run ChildProc, which
// picks a painter by the number NewChild leaves in GWL_USERDATA. main either lets the headless
// screen settle and saves it, or pumps messages until the frame is destroyed.
HWND g_client = 0;

// An outline of a letter A in a 1000-unit em: outer contour and counter.
const POINT kOuter[] = {{0, 0},   {180, 0}, {260, 240},  {620, 240},
                        {700, 0}, {880, 0}, {530, 1000}, {350, 1000}};
// Runs in the same direction as kOuter, so the hole depends on the ALTERNATE fill mode in
// PaintGlyph; a winding fill would paint it solid.
const POINT kCounter[] = {{310, 390}, {570, 390}, {440, 800}};

// Draws in font units with y pointing up, which the negative window extent gives. The isotropic
// mode keeps one scale for both axes by shrinking the viewport to fit, and it needs the window
// extent set before the viewport extent.
void PaintGlyph(HWND hwnd, HDC dc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExt(dc, 1200, -1200);
    SetViewportExt(dc, rc.right, rc.bottom);
    // 440 is the middle of the 880-unit letter. In a 1200 pixel wide client the origin lies at 600
    // - 440 = 160, which centres the glyph when the width decides the scale; the baseline sits at
    // 11/12 of the height.
    SetViewportOrg(dc, rc.right / 2 - rc.right * 440 / 1200, rc.bottom * 1100 / 1200);
    HPEN grid = CreatePen(PS_DOT, 0, RGB(160, 160, 160));
    HGDIOBJ oldPen = SelectObject(dc, grid);
    for (int y : {0, 240, 700, 1000}) {
        MoveTo(dc, -200, y);
        LineTo(dc, 1100, y);
    }
    std::vector<POINT> pts(std::begin(kOuter), std::end(kOuter));
    pts.insert(pts.end(), std::begin(kCounter), std::end(kCounter));
    // Has to match the point counts of kOuter and kCounter, since PolyPolygon splits the joined
    // array by these numbers.
    int counts[2] = {8, 3};
    HBRUSH fill = CreateSolidBrush(RGB(0, 0, 128));
    HPEN outline = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    SelectObject(dc, outline);
    HGDIOBJ oldBrush = SelectObject(dc, fill);
    SetPolyFillMode(dc, ALTERNATE);
    PolyPolygon(dc, pts.data(), counts, 2);
    // The original brush and pen go back first, because a GDI object must not be deleted while a
    // DC still has it selected.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(fill);
    DeleteObject(outline);
    DeleteObject(grid);
}

void PaintKerning(HWND hwnd, HDC dc) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH band = CreateSolidBrush(RGB(255, 255, 200));
    RECT strip{0, 0, rc.right, 24};
    FillRect(dc, &strip, band);
    DeleteObject(band);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const char* label = "AV  Wa  To  -120 / -80 / -60";
    TextOut(dc, 6, 4, label, static_cast<int>(std::strlen(label)));
    HPEN red = CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
    HGDIOBJ oldPen = SelectObject(dc, red);
    // With the null brush the ellipses stay hollow, so their overlaps remain visible.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (int i = 0; i < 5; ++i)
        Ellipse(dc, 20 + i * 40, 40 + i * 10, 120 + i * 40, 140 + i * 10);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(red);
    HPEN blue = CreatePen(PS_SOLID, 0, RGB(0, 0, 255));
    SelectObject(dc, blue);
    // Bars stand 5 to 55 pixels high: at x = 0 the sine is 0 and the bar is 30.
    for (int x = 0; x < rc.right; x += 8) {
        MoveTo(dc, x, rc.bottom - 1);
        LineTo(dc, x, rc.bottom - 1 - static_cast<int>(30 + 25 * std::sin(x / 20.0)));
    }
    SelectObject(dc, oldPen);
    DeleteObject(blue);
}

LRESULT ChildProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (IsIconic(hwnd)) {
            RECT r;
            GetClientRect(hwnd, &r);
            FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
        } else if (GetWindowLong(hwnd, GWL_USERDATA) == 1) {
            PaintGlyph(hwnd, dc);
        } else {
            PaintKerning(hwnd, dc);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    if (msg == WM_SIZE)
        InvalidateRect(hwnd, nullptr, TRUE);
    // WM_SIZE goes on to the default procedure too, which needs it to handle maximized MDI
    // children.
    return DefMDIChildProc(hwnd, msg, wp, lp);
}

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: {
        CLIENTCREATESTRUCT ccs;
        ccs.idFirstChild = 3841;
        // Created with no size; DefFrameProc fits the client to the frame when the frame is sized.
        g_client = CreateWindow("MDICLIENT", nullptr,
                                WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VISIBLE, 0, 0, 0,
                                0, hwnd, 0, 0, &ccs);
        return 0;
    }
    case WM_GETMINMAXINFO: {
        auto* mmi = reinterpret_cast<MINMAXINFO*>(lp);
        mmi->ptMinTrackSize = POINT{400, 300};
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefFrameProc(hwnd, g_client, msg, wp, lp);
}

HWND NewChild(const char* title, int kind, int x, int y, int cx, int cy) {
    MDICREATESTRUCT mcs;
    mcs.szClass = "DemoChild";
    mcs.szTitle = title;
    mcs.x = x;
    mcs.y = y;
    mcs.cx = cx;
    mcs.cy = cy;
    HWND h =
        static_cast<HWND>(SendMessage(g_client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    // The kind is known to the window only after creation, so a paint before this line would take
    // the kerning branch; the invalidation below makes it draw again.
    SetWindowLong(h, GWL_USERDATA, kind);
    InvalidateRect(h, nullptr, TRUE);
    return h;
}

HWND BuildDemo() {
    WNDCLASS fc;
    fc.lpfnWndProc = FrameProc;
    fc.style = CS_DBLCLKS;
    fc.hCursor = LoadCursor(0, IDC_ARROW);
    fc.lpszClassName = "DemoFrame";
    RegisterClass(&fc);
    WNDCLASS cc;
    cc.lpfnWndProc = ChildProc;
    cc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    cc.hCursor = LoadCursor(0, IDC_CROSS);
    cc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    cc.lpszClassName = "DemoChild";
    RegisterClass(&cc);
    HWND frame = CreateWindow("DemoFrame", "Tessaril", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40,
                              30, 900, 640, 0, 0, 0, nullptr);
    ShowWindow(frame, SW_SHOWNORMAL);
    NewChild("Glyph A", 1, 10, 10, 420, 440);
    NewChild("Kerning", 2, 300, 120, 420, 300);
    UpdateWindow(frame);
    return frame;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0) {
        platform::UseHeadlessBackend(1024, 768);
        BuildDemo();
        platform::headless::RunUntilIdle();
        if (!platform::headless::SaveScreenPng(argv[2])) {
            std::fprintf(stderr, "platform-demo: cannot write %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    BuildDemo();
    MSG msg;
    while (GetMessage(&msg, 0, 0, 0)) {
        // MDI shortcuts such as Ctrl+F4 are taken first, or they would reach the child as plain
        // keys.
        if (TranslateMDISysAccel(g_client, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
}
