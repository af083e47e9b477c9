#include "tests/kerning/kern_window_fixture.h"

#include "common/dialog_base.h"
#include "common/settings.h"
#include "common/window_routines.h"
#include "font/type1_font.h"
#include "platform/kernel.h"

namespace kern_window_test {

OWL_DEFINE_RESPONSE_TABLE(CharWindowStandIn, owl::MDIChild,
                          owl::OnMessage(UM_EXECCOMMAND, &CharWindowStandIn::UMExecCommand))

HWND ChildOfClass(HWND parent, const char* className) {
    char name[64];
    HWND c = GetWindow(parent, GW_CHILD);
    // The comma expression refills name for each window before comparing it. The result is 0 when
    // no child matches.
    while (c && (GetClassName(c, name, sizeof name), std::string(name) != className))
        c = GetWindow(c, GW_HWNDNEXT);
    return c;
}

void KerningWindow::SetUp() {
    platform::UseHeadlessBackend(1024, 768);
    platform::RegisterDialogClasses();
    platform::test::ClearMessageBoxRecords();
    tessaril_test::SetConfigHome(dir.path());
    InitUtilityDefaults();
    // Drops builders left from an earlier test before the kerning window's own is installed.
    ChildBuilders = {};
    InstallKerningWindowBuilder();
    app = std::make_unique<MainApplication>("Tessaril");
    ASSERT_TRUE(app->InitInstance());
    frame = static_cast<FrameWindow*>(app->MainWindow);
    Run();
    hl::Advance(3500); // the start-up picture goes
    Run();
    open = kern_test::OpenUrwFont(dir, "NimbusSans-Regular");
    chars = new CharWindowStandIn(frame);
    app->MakeWindow(chars);
    Run();
    document.Record = &open->record;
    // The handle exists only once MakeWindow has created the window.
    document.Window = chars->Handle();
    Font().AttachView(&document);
    ChildBuilders.DocumentParts = [this](CharDocument*, Type1Font*& f, EditRecord*& r) {
        f = &Font();
        r = &Record();
    };
}

void KerningWindow::TearDown() {
    // A responder still waiting means that a dialog or menu the test expected never opened.
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    platform::ClearModalResponders();
    app.reset();
    // DocumentParts holds a lambda that captures this fixture, so it must not stay behind.
    ChildBuilders = {};
    // SetUp can stop at its ASSERT before the font is opened, and Font() would then dereference a
    // null pointer.
    if (open)
        Font().DetachView(&document);
}

void KerningWindow::OpenKernWindow(const std::string& sample) {
    // Set before the request, because the window takes its first pair from this text as it opens.
    AppSettings->TestString[0] = sample;
    SendMessage(frame->Handle(), UM_OPENKERNWINDOW, chars->Handle(),
                reinterpret_cast<LPARAM>(&Record()));
    Run();
    kern = dynamic_cast<KernWindow*>(owl::Window::FromHandle(Font().KernWindowHandle));
    ASSERT_NE(kern, nullptr);
    hl::Advance(700);
    Run();
}

void KerningWindow::ClickControl(int id) {
    HWND control = Item(id);
    ASSERT_TRUE(control) << id;
    RECT r;
    GetWindowRect(control, &r);
    hl::Click((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Run();
    hl::Advance(600); // no two clicks make a double click
    Run();
}

void KerningWindow::Key(UINT vk) {
    hl::PressKey(vk);
    Run();
}

void KerningWindow::KeyWith(UINT modifier, UINT vk) {
    hl::KeyDown(modifier);
    hl::PressKey(vk);
    hl::KeyUp(modifier);
    Run();
}

std::string KerningWindow::Pair() const {
    return open->record.KernLeftGlyph->BufferGlyphName + " " +
           open->record.KernRightGlyph->BufferGlyphName;
}

std::string KerningWindow::AmountShown() const {
    char buffer[32] = "";
    GetWindowText(Item(ID_KERN_AMOUNTLIST), buffer, sizeof buffer);
    return buffer;
}

int16_t KerningWindow::StoredAmount(const std::string& left, const std::string& right) const {
    const EncodingTable& e = *open->font->FontEncoding;
    int16_t value = 0;
    if (open->font->KernPairs->GetPairValue(static_cast<uint8_t>(e.CodeOfName(left)),
                                            static_cast<uint8_t>(e.CodeOfName(right)), value) != 0)
        return INT16_MIN;
    return value;
}

void KerningWindow::SetStored(const std::string& left, const std::string& right, int16_t value) {
    const EncodingTable& e = *open->font->FontEncoding;
    open->font->KernPairs->SetPair(static_cast<uint8_t>(e.CodeOfName(left)),
                                   static_cast<uint8_t>(e.CodeOfName(right)), value);
}

void KerningWindow::DragInPairView(int dx) {
    RECT r;
    GetWindowRect(kern->PairView->Handle(), &r);
    // Starts half the distance back, so the drag is centred on the view: with the middle at 400
    // and dx -20 it goes from 410 over 400 to 390.
    int x = (r.left + r.right) / 2 - dx / 2, y = (r.top + r.bottom) / 2;
    hl::MouseDown(x, y, 1);
    hl::MouseMove(x + dx / 2, y);
    hl::MouseMove(x + dx, y);
    hl::MouseUp(x + dx, y, 1);
    Run();
}

void KerningWindow::OnDialog(const char* name, std::function<void(HWND)> act) {
    platform::AddModalResponder(platform::ModalKind::Dialog, name,
                                [act](HWND dlg, const std::string&) { act(dlg); });
}

void KerningWindow::ChooseFromMenu(HWND owner, UINT id) {
    // "*" takes the next popup menu whatever its name.
    platform::AddModalResponder(
        platform::ModalKind::PopupMenu, "*",
        [id](HWND, const std::string&) { EXPECT_TRUE(platform::ChooseMenuItem(id)) << id; });
    SetActiveWindow(owner);
    hl::PressKey(VK_F10);
    hl::RunUntilIdle();
}

void KerningWindow::Press(HWND dialog, int id) {
    ASSERT_TRUE(platform::test::ClickDlgItem(dialog, id)) << id;
    hl::Advance(600);
}

std::string KerningWindow::Text(HWND dialog, int id) {
    char buffer[300] = "";
    GetDlgItemText(dialog, id, buffer, sizeof buffer);
    return buffer;
}

} // namespace kern_window_test
