// The program's dialog templates as a user meets them: every radio button
// has partners in its group (a lone one could never be turned off again),
// no control reaches into a push button's face, and the picture buttons
// show their pictures.
#include "common/dialog_base.h"
#include "platform/backend/headless.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/resource.h"
#include "platform/user.h"
#include "platform/user/modal.h"
#include "tests/support/test_env.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The names of the templates the resource scripts define.
std::vector<std::string> TemplateNames() {
    std::set<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(tessaril_test::SourceDir() / "resources")) {
        if (entry.path().extension() != ".rc")
            continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string name, kind;
            if (words >> name >> kind && kind == "DIALOG")
                names.insert(name);
        }
    }
    return {names.begin(), names.end()};
}

bool IsButton(const platform::DialogItemTemplate& item, DWORD kind) {
    return (item.className == "BUTTON" || item.className == "BorBtn") &&
           (item.style & 0x0F) == kind;
}

TEST(DialogTemplates, RadioButtonsComeInGroupsAndNothingCoversAPushButton) {
    const std::vector<std::string> names = TemplateNames();
    ASSERT_GT(names.size(), 30u);
    for (const std::string& name : names) {
        const platform::DialogTemplate* t = platform::FindDialogTemplate(0, name.c_str());
        ASSERT_NE(t, nullptr) << name;
        // Groups run from one WS_GROUP control to the next.
        std::vector<std::vector<std::string>> groups(1);
        for (const auto& item : t->items) {
            if ((item.style & WS_GROUP) && !groups.back().empty())
                groups.emplace_back();
            groups.back().push_back(IsButton(item, BS_AUTORADIOBUTTON) ? item.text : "");
        }
        for (const auto& group : groups) {
            std::vector<std::string> radios;
            for (const std::string& text : group)
                if (!text.empty())
                    radios.push_back(text);
            EXPECT_NE(radios.size(), 1u) << name << ": \"" << radios[0] << "\" alone in its group";
        }
        for (const auto& button : t->items) {
            if (!IsButton(button, BS_PUSHBUTTON) && !IsButton(button, BS_DEFPUSHBUTTON))
                continue;
            for (const auto& other : t->items) {
                if (&other == &button || IsButton(other, BS_GROUPBOX))
                    continue;
                // A combo box covers its closed height; its list drops over the rest.
                int otherHeight = other.className == "COMBOBOX" ? 12 : other.cy;
                bool meets = other.x < button.x + button.cx && button.x < other.x + other.cx &&
                             other.y < button.y + button.cy && button.y < other.y + otherHeight;
                EXPECT_FALSE(meets) << name << ": control " << other.id << " \"" << other.text
                                    << "\" covers the button \"" << button.text << "\"";
            }
        }
    }
}

// Dialogs opened over a window of their own on a screen large enough for
// every one of them.
class DialogsOnScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(1600, 1200);
        platform::RegisterDialogClasses();
        parent.emplace(nullptr, "Parent");
        parent->Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
        ASSERT_TRUE(parent->Create());
    }
    void TearDown() override { platform::ClearModalResponders(); }

    std::optional<owl::Window> parent;
};

// The picture buttons beside the fields and groups: each shows its bitmap
// (control id + 1000) in the middle of its face, pixel for pixel.
TEST_F(DialogsOnScreen, PictureButtonsShowTheirPictures) {
    const std::vector<std::pair<const char*, std::vector<int>>> cases = {
        {"FONTBBOX", {731, 732}}, {"FONTMATRIX", {701, 702, 703, 704}},
        {"EXPAND", {721, 722}},   {"SMALLCAPS", {721, 722}},
        {"OUTLINE", {751, 752}},  {"UNDERLINE", {761, 762}},
    };
    for (const auto& [name, ids] : cases) {
        bool shown = false;
        platform::AddModalResponder(
            platform::ModalKind::Dialog, name,
            [&, ids = ids, name = name](HWND dlg, const std::string&) {
                shown = true;
                for (int id : ids) {
                    const platform::BitmapResource* b = platform::FindBitmapResource(
                        0, ("#" + std::to_string(id + BWCC_BITMAP_UP)).c_str());
                    ASSERT_NE(b, nullptr) << id;
                    RECT r{};
                    GetWindowRect(GetDlgItem(dlg, id), &r);
                    ASSERT_GE(r.right - r.left, b->width) << name << " " << id;
                    ASSERT_GE(r.bottom - r.top, b->height) << name << " " << id;
                    const int x0 = r.left + (r.right - r.left - b->width) / 2;
                    const int y0 = r.top + (r.bottom - r.top - b->height) / 2;
                    int differ = 0;
                    for (int y = 0; y < b->height; ++y)
                        for (int x = 0; x < b->width; ++x)
                            differ += platform::headless::ScreenPixel(x0 + x, y0 + y) !=
                                      b->pixels[static_cast<size_t>(y * b->width + x)];
                    EXPECT_EQ(differ, 0) << name << " " << id;
                }
                EndDialog(dlg, IDCANCEL);
            });
        DialogBase dialog(&*parent, name, nullptr);
        dialog.Execute();
        EXPECT_TRUE(shown) << name;
    }
    platform::ClearModalResponders();
}

// Every push button lies inside its dialog and shows its whole caption in
// the dialog's font: a label cut at the button's edge or a button cut at the
// dialog's edge is what a user would see.
TEST_F(DialogsOnScreen, PushButtonsShowTheirWholeCaptionInsideTheDialog) {
    for (const std::string& name : TemplateNames()) {
        bool shown = false;
        platform::AddModalResponder(
            platform::ModalKind::Dialog, name, [&](HWND dlg, const std::string&) {
                shown = true;
                RECT client{};
                GetClientRect(dlg, &client);
                for (HWND b = GetWindow(dlg, GW_CHILD); b; b = GetWindow(b, GW_HWNDNEXT)) {
                    char cls[32] = "";
                    GetClassName(b, cls, sizeof cls);
                    const DWORD kind = GetWindowLong(b, GWL_STYLE) & 0x0F;
                    if ((std::string(cls) != "BUTTON" && std::string(cls) != "BorBtn") ||
                        (kind != BS_PUSHBUTTON && kind != BS_DEFPUSHBUTTON))
                        continue;
                    char text[128] = "";
                    GetWindowText(b, text, sizeof text);
                    std::string label;
                    for (const char* c = text; *c; ++c)
                        if (*c != '&')
                            label += *c;
                    if (label.empty())
                        continue;
                    RECT r{};
                    GetWindowRect(b, &r);
                    MapWindowPoints(0, dlg, reinterpret_cast<POINT*>(&r), 2);
                    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= client.right &&
                                r.bottom <= client.bottom)
                        << name << ": \"" << label << "\" reaches past the dialog";
                    HDC dc = GetDC(b);
                    HGDIOBJ old =
                        SelectObject(dc, static_cast<HGDIOBJ>(SendMessage(b, WM_GETFONT, 0, 0)));
                    SIZE extent{};
                    GetTextExtentPoint(dc, label.c_str(), static_cast<int>(label.size()), &extent);
                    SelectObject(dc, old);
                    ReleaseDC(b, dc);
                    // The face is the button less its frame and bevel on each side.
                    EXPECT_LE(extent.cx, r.right - r.left - 4)
                        << name << ": \"" << label << "\" does not fit its button (" << extent.cx
                        << " of " << r.right - r.left << " pixels)";
                }
                EndDialog(dlg, IDCANCEL);
            });
        DialogBase dialog(&*parent, name.c_str(), nullptr);
        dialog.Execute();
        EXPECT_TRUE(shown) << name;
        platform::ClearModalResponders();
    }
}

} // namespace
