// The character window driven as a user drives it: the program starts with a
// real font on its command line, the glyph is shown, its nodes are dragged,
// the move is undone and redone, the character and the font are saved and
// FreeType reads the change back; the keys step through the characters and
// zoom, and closing asks each question once.
#include "tests/editor/char_window_fixture.h"

#include "platform/resource.h"

#include <fstream>
#include <iterator>

// Besides the caption, this checks what else an opened font brings: the guide lines ahead of the
// character's own commands, an hsbw line among those, and the main menu in place of the start
// menu.
TEST_F(CharWindowRun, TheCommandLineFontOpensWithItsStartCharacter) {
    EXPECT_EQ(Caption(), std::string(FONT) + ".pfb 'A'");
    EXPECT_TRUE(record->CharacterLoaded);
    std::vector<std::string> lines = ListLines();
    ASSERT_FALSE(lines.empty());
    // rfind with position 0 can match only at the very beginning, so this is a "starts with" test;
    // a "§ " further along the line would not count.
    EXPECT_EQ(lines.front().rfind("§ ", 0), 0u) << lines.front();
    bool hsbw = false;
    for (const std::string& line : lines)
        hsbw = hsbw || line.rfind("hsbw", 0) == 0;
    EXPECT_TRUE(hsbw);
    EXPECT_EQ(GetMenu(frame->Handle()), SV_MainMenu);
}

TEST_F(CharWindowRun, SpaceSwitchesBetweenFilledAndOutlineDisplay) {
    // Takes every second pixel of every second row, so about a quarter of the view. Both snapshots
    // walk the same grid, which lets the loop below compare them index by index.
    auto snapshot = [&] {
        RECT r{};
        GetClientRect(ViewWindow(), &r);
        std::vector<uint32_t> px;
        for (int y = 0; y < r.bottom; y += 2)
            for (int x = 0; x < r.right; x += 2)
                px.push_back(hl::ClientPixel(ViewWindow(), x, y));
        return px;
    };
    uint8_t before = window->View->FillDisplay;
    std::vector<uint32_t> first = snapshot();
    Key(VK_SPACE);
    EXPECT_NE(window->View->FillDisplay, before);
    std::vector<uint32_t> second = snapshot();
    size_t changed = 0;
    for (size_t i = 0; i < first.size(); ++i)
        changed += first[i] != second[i];
    // The inside of the glyph changes colour, not just a few outline pixels.
    EXPECT_GT(changed, first.size() / 50);
    Key(VK_SPACE);
    // Switching twice must give back the very same samples, so nothing of the other display may
    // stay behind.
    EXPECT_EQ(snapshot(), first);
}

// Follows one node through the whole chain: select, drag, undo, redo, into the font with F2, into
// the file with File > Save, and back through FreeType. The distance measured after the drag is
// the one later expected in the saved file.
TEST_F(CharWindowRun, ADraggedNodeMovesAndTheMoveIsUndoneAndSaved) {
    if (window->View->FillDisplay)
        Key(VK_SPACE);
    OutlineCommand* line = FirstLine();
    ASSERT_NE(line, nullptr);
    // From here on the command is known by its place in the list. It is looked up again after the
    // drag, the undo and the redo, so no check relies on the old object still being there.
    const int index = record->CommandList.IndexOf(line);
    PointI16 node = line->P1;
    const std::vector<std::string> linesBefore = ListLines();
    POINT at = ScreenPointOf(node.x, node.y);
    // The first click selects the node, the drag then moves it.
    ClickAt(at);
    EXPECT_TRUE(line->IsSelected());
    EXPECT_EQ(line->P1.x, node.x);
    double perPixel = UnitsPerPixel();
    Drag(at, {at.x + 40, at.y});
    line = record->CommandList[static_cast<size_t>(index)];
    const int moved = line->P1.x - node.x;
    // The mouse moves in whole pixels and the node in whole units, so the result may be off by one
    // pixel's worth plus one unit. At 2 units per pixel, 40 pixels should give 80, and 77 to 83
    // pass.
    EXPECT_NEAR(moved, 40 * perPixel, perPixel + 1);
    EXPECT_EQ(line->P1.y, node.y);
    EXPECT_TRUE(record->CharacterModified);
    // The same index serves the command list and the lines shown, guide lines included.
    EXPECT_NE(ListLines()[static_cast<size_t>(index)], linesBefore[static_cast<size_t>(index)]);
    char text[64] = "";
    GetMenuString(SV_MainMenu, CM_UNDO, text, sizeof text, MF_BYCOMMAND);
    EXPECT_NE(std::string(text).find("Move"), std::string::npos) << text;

    // Alt+Backspace undoes and Alt+Shift+Backspace redoes. The redo must bring back the full
    // distance, as the comparison with the saved file depends on it.
    Keys({VK_MENU}, VK_BACK);
    EXPECT_EQ(record->CommandList[static_cast<size_t>(index)]->P1.x, node.x);
    Keys({VK_MENU, VK_SHIFT}, VK_BACK);
    EXPECT_EQ(record->CommandList[static_cast<size_t>(index)]->P1.x, node.x + moved);

    // Read before anything is saved, since File > Save overwrites this same file.
    Outlines original = ReadOutlines(pfb);
    // F2 hands the character to the font, and only File > Save writes the font to disk. In the
    // other order the moved node would not be in the file.
    Key(VK_F2);
    EXPECT_FALSE(record->CharacterModified);
    // Answers are registered before the command that raises the box, because the box is modal and
    // the test gets control back only after it has closed.
    platform::test::AnswerMessageBox("really want to save", IDOK);
    Command(CM_FILESAVE);
    Outlines saved = ReadOutlines(pfb);
    ASSERT_EQ(saved.size(), original.size());
    for (const auto& [name, points] : original) {
        SCOPED_TRACE(name);
        const std::vector<FT_Vector>& now = saved[name];
        // The counts must agree first, because the loop below walks both lists with one counter.
        ASSERT_EQ(now.size(), points.size());
        int differing = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            if (points[i].x == now[i].x && points[i].y == now[i].y)
                continue;
            // Differences are counted instead of stopping at the first, so a second point that
            // moved along with the node would show up. Every other glyph has to come back point
            // for point.
            ++differing;
            EXPECT_EQ(name, "A");
            EXPECT_EQ(now[i].x - points[i].x, moved);
            EXPECT_EQ(now[i].y, points[i].y);
        }
        if (name == "A") {
            EXPECT_EQ(differing, 1);
        }
    }
}

TEST_F(CharWindowRun, NextCharacterAsksAboutAChangedOneAndCancelKeepsIt) {
    // Ends in the outline display from either state. Starting filled, the first Space gives the
    // outline and the second is skipped; starting with the outline, the first fills and the second
    // goes back.
    Key(VK_SPACE);
    if (window->View->FillDisplay)
        Key(VK_SPACE);
    OutlineCommand* line = FirstLine();
    ASSERT_NE(line, nullptr);
    ClickAt(ScreenPointOf(line->P1.x, line->P1.y));
    Key(VK_RIGHT); // nudges the selected node one unit
    ASSERT_TRUE(record->CharacterModified);
    platform::test::AnswerMessageBox("has changed", IDCANCEL);
    Key(VK_F7);
    // The boxes are counted over the whole test, so the second F7 below brings this to 2, not to 1
    // again.
    EXPECT_EQ(BoxesWith("has changed"), 1);
    EXPECT_EQ(record->CharacterName, "A");
    EXPECT_TRUE(record->CharacterModified);
    // No goes on to the next character and drops the change, so the flag is clear for the newly
    // loaded one. Cancel above had to leave both the character and its flag alone.
    platform::test::AnswerMessageBox("has changed", IDNO);
    Key(VK_F7);
    EXPECT_EQ(BoxesWith("has changed"), 2);
    EXPECT_NE(record->CharacterName, "A");
    EXPECT_FALSE(record->CharacterModified);
    EXPECT_NE(Caption().find("'" + record->CharacterName + "'"), std::string::npos);
}

TEST_F(CharWindowRun, PlusZoomsInUpTo1600PercentAndStopsAndTheRulersKeepTheirLabels) {
    // Dark pixels of a ruler: its ticks and labels.
    auto ink = [&](owl::Window* ruler) {
        RECT r{};
        GetClientRect(ruler->Handle(), &r);
        int n = 0;
        for (int y = 0; y < r.bottom; ++y)
            for (int x = 0; x < r.right; ++x)
                n += hl::ClientPixel(ruler->Handle(), x, y) == 0x000000u;
        return n;
    };
    // Eight steps reach the limit from the starting zoom. The ninth, below, must leave the value
    // exactly there.
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(hl::TypeChar("+"));
        app->RunUntilIdle();
    }
    EXPECT_DOUBLE_EQ(window->View->Zoom, MAX_ZOOM);
    ASSERT_TRUE(hl::TypeChar("+"));
    app->RunUntilIdle();
    EXPECT_DOUBLE_EQ(window->View->Zoom, MAX_ZOOM);
    // The record keeps the zoom as well as the view, and the two have to agree.
    EXPECT_DOUBLE_EQ(record->ZoomFactor, MAX_ZOOM);
    EXPECT_GT(ink(window->HRulerWindow), 50);
    EXPECT_GT(ink(window->VRulerWindow), 50);
    // Thirteen steps lead from the upper limit to the lower one. The ruler ink is measured at both
    // ends, as the labels need different spacing at each.
    for (int i = 0; i < 13; ++i)
        Key(VK_SUBTRACT);
    EXPECT_DOUBLE_EQ(window->View->Zoom, MIN_ZOOM);
    EXPECT_GT(ink(window->HRulerWindow), 50);
    EXPECT_GT(ink(window->VRulerWindow), 50);
}

// Both questions have to be due at once for this to mean anything. F2 passes the first nudge to
// the font and leaves the character unchanged; the Up key then nudges the node that is still
// selected, so the character is changed as well.
TEST_F(CharWindowRun, CloseAsksEachQuestionOnce) {
    NudgeFirstLine();
    Key(VK_F2); // the font is now modified
    Key(VK_UP); // and the character again
    // Forgets the boxes shown so far, so that the counts below cover the closing alone.
    platform::test::ClearMessageBoxRecords();
    platform::test::AnswerMessageBox("has changed", IDNO);
    platform::test::AnswerMessageBox("", IDNO);
    Command(CM_FILECLOSE);
    EXPECT_EQ(BoxesWith("has changed"), 1);
    // Two boxes in all: the character's question and one more. Asking either of them again would
    // make it three.
    EXPECT_EQ(platform::test::MessageBoxRecords().size(), 2u);
    EXPECT_EQ(frame->GetActiveChild(), nullptr);
    // With the last character window gone the frame goes back to its start menu.
    EXPECT_EQ(GetMenu(frame->Handle()), SV_StartMenu);
}

// ---------------------------------------------------------------------------
// Further windows and views, closing, failed opens

TEST_F(CharWindowRun, AFurtherViewSharesTheDocumentAndClosingItKeepsTheDocument) {
    CharDocument* document = window->Document;
    EXPECT_TRUE(IsZoomed(window->Handle())); // the first window of a font opens maximized
    // Alt+W adds a view to the same document, where Alt+N, used in the next test, makes a new
    // document on the same font. The new window becomes the active child, which is how the test
    // gets hold of it.
    Keys({VK_MENU}, 'W');
    auto* view = dynamic_cast<CharWindow*>(frame->GetActiveChild());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view, window);
    EXPECT_EQ(view->Document, document);
    EXPECT_EQ(document->GetViewCount(), 2);
    EXPECT_TRUE(view->View->FillDisplay); // a new view starts filled
    // While a document has two views the caption carries a number. Once the further view is closed
    // the plain caption has to return, which the last check makes sure of.
    EXPECT_NE(Caption().find(" :1"), std::string::npos) << Caption();
    SendMessage(view->Handle(), WM_CLOSE, 0, 0);
    app->RunUntilIdle();
    EXPECT_EQ(frame->GetActiveChild(), window);
    EXPECT_EQ(document->GetViewCount(), 1);
    EXPECT_EQ(Caption(), std::string(FONT) + ".pfb 'A'");
}

TEST_F(CharWindowRun, AFurtherCharacterWindowHasADocumentOfItsOwnOnTheSameFont) {
    Type1Font* font = window->Font;
    // MDI passes the maximized state on to the next child that is activated. The first window is
    // restored beforehand, so that the check that the new one is not zoomed tells how it was
    // opened.
    SendMessage(frame->ClientWnd->Handle(), WM_MDIRESTORE, window->Handle(), 0);
    Keys({VK_MENU}, 'N');
    auto* second = dynamic_cast<CharWindow*>(frame->GetActiveChild());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, window);
    EXPECT_NE(second->Document, window->Document);
    EXPECT_EQ(second->Font, font);
    // The font counts the windows on it across documents, here one for each of the two. Closing
    // the second brings the count to 1, and the font stays loaded because a window still uses it.
    EXPECT_EQ(font->ViewCount(), 2);
    EXPECT_FALSE(second->Record->CharacterLoaded);
    EXPECT_FALSE(IsZoomed(second->Handle())); // only a font's first window is maximized
    // The second window asks for nothing of its own and goes; the font stays.
    SendMessage(second->Handle(), WM_CLOSE, 0, 0);
    app->RunUntilIdle();
    EXPECT_EQ(font->ViewCount(), 1);
    EXPECT_TRUE(font->FontLoaded);
}

// Starts the program on a font path with no file behind it. The answers are queued in BeforeOpen
// because the boxes can come up before the test's own body runs.
class CharWindowOnAMissingFile : public CharWindowRun {
  protected:
    fs::path StartFile() override { return fonts.path() / "Gone.pfb"; }
    bool Opens() override { return false; }
    void BeforeOpen() override { platform::test::AnswerMessageBox("", IDOK, 3); }
};

TEST_F(CharWindowOnAMissingFile, TheWindowClosesItselfAndNothingStaysOpen) {
    hl::Advance(3500); // the start picture goes
    app->RunUntilIdle();
    EXPECT_EQ(LastOpenFailed, 1);
    int count = 0;
    // The count comes back through the reference, which is why it is set to 0 first.
    frame->CountCharWindows(count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(GetMenu(frame->Handle()), SV_StartMenu);
    // How many boxes a failed open shows is left open; it only has to say something.
    EXPECT_GE(platform::test::MessageBoxRecords().size(), 1u);
}

// ---------------------------------------------------------------------------
// Layout and the header

class CharWindowListAtTheRight : public CharWindowRun {
  protected:
    void BeforeOpen() override {
        AppSettings->ListPos = 1;
        AppSettings->Scales = 0;
    }
};

TEST_F(CharWindowListAtTheRight, TheListStandsAtTheRightAndTheViewFillsTheRest) {
    RECT client{};
    GetClientRect(window->Handle(), &client);
    // Turns a child's screen rectangle into client coordinates of the character window by
    // converting its two corners, so that the results can be compared with the client rectangle.
    auto placeOf = [&](owl::Window* w) {
        RECT r{};
        GetWindowRect(w->Handle(), &r);
        POINT tl{r.left, r.top}, br{r.right, r.bottom};
        ScreenToClient(window->Handle(), &tl);
        ScreenToClient(window->Handle(), &br);
        return RECT{tl.x, tl.y, br.x, br.y};
    };
    RECT list = placeOf(window->CommandLines);
    RECT view = placeOf(window->View);
    // The list starts one pixel further left than its width alone would put it. In a client area
    // 800 wide, a list width of 200 would give 599.
    EXPECT_EQ(list.left, client.right - CHAR_LIST_WIDTH - 1);
    EXPECT_EQ(view.left, -1); // its left border is hidden
    EXPECT_EQ(view.top, CHAR_HEADER_HEIGHT);
    // The view reaches one pixel past the client area, where its border is cut off, just as its
    // left border lies at -1.
    EXPECT_EQ(view.bottom, client.bottom + 1);
    EXPECT_FALSE(IsWindowVisible(window->HRulerWindow->Handle()));
    EXPECT_FALSE(IsWindowVisible(window->VRulerWindow->Handle()));
}

TEST_F(CharWindowRun, RulersShowWithScalesAndATinyWindowKeepsEveryChild) {
    EXPECT_TRUE(IsWindowVisible(window->HRulerWindow->Handle()));
    EXPECT_TRUE(IsWindowVisible(window->VRulerWindow->Handle()));
    // The window opens maximized, so it is restored before it gets a size of its own.
    SendMessage(frame->ClientWnd->Handle(), WM_MDIRESTORE, window->Handle(), 0);
    MoveWindow(window->Handle(), 0, 0, 30, 30, TRUE);
    app->RunUntilIdle();
    // Naming the base class lets pointers to different window classes stand in one list. At 30 by
    // 30 pixels, frame included, the subtractions of the layout could go below zero; each child
    // must still be at least one pixel wide and high.
    for (owl::Window* child : std::initializer_list<owl::Window*>{
             window->View, window->CommandLines, window->HRulerWindow, window->VRulerWindow,
             window->CornerWindow}) {
        RECT r{};
        GetWindowRect(child->Handle(), &r);
        EXPECT_GE(r.right - r.left, 1);
        EXPECT_GE(r.bottom - r.top, 1);
    }
    // At this size the horizontal ruler is hidden although the scales are switched on.
    EXPECT_FALSE(IsWindowVisible(window->HRulerWindow->Handle()));
}

TEST_F(CharWindowRun, TheStatusLinesZoomMenuShowsTheMagnifierBesideEachItem) {
    const platform::BitmapResource* mark = platform::FindBitmapResource(0, "BM_LupeMenu");
    ASSERT_NE(mark, nullptr);
    RECT client{};
    GetClientRect(frame->Handle(), &client);
    // The middle of the zoom pane, 6 pixels above the lower edge of the frame, which is inside the
    // status line. A pane at 500 that is 60 wide gives x = 530.
    POINT at{frame->ZoomPane->X() + frame->ZoomPane->Width() / 2, client.bottom - 6};
    ClientToScreen(frame->Handle(), &at);
    int items = 0;
    // Runs while the menu is open, so it has to be registered before the click that opens it. The
    // menu looked at is the last one in the list of open menus.
    platform::AddModalResponder(platform::ModalKind::PopupMenu, "*", [&](HWND, const std::string&) {
        HMENU popup = platform::OpenMenus().back();
        for (int i = 0; i < GetMenuItemCount(popup); ++i) {
            if (GetMenuItemID(popup, i) == 0)
                continue; // the separator
            RECT r{};
            ASSERT_TRUE(platform::PopupItemRect(popup, i, &r));
            // The mark's pixels somewhere in the item's left column.
            bool found = false;
            // Slides the mark over the left 20 pixels of the row until it fits somewhere. A row 20
            // high and a mark 16 high leave 5 starting rows, so up to 100 places are tried; each
            // is given up at the first pixel that differs.
            for (int y0 = r.top; y0 + mark->height <= r.bottom && !found; ++y0)
                for (int x0 = r.left; x0 < r.left + 20 && !found; ++x0) {
                    bool same = true;
                    for (int y = 0; y < mark->height && same; ++y)
                        for (int x = 0; x < mark->width && same; ++x)
                            same = hl::ScreenPixel(x0 + x, y0 + y) ==
                                   mark->pixels[static_cast<size_t>(y * mark->width + x)];
                    found = same;
                }
            EXPECT_TRUE(found) << "item " << i;
            ++items;
        }
        // Leaves the menu without a choice, so the zoom does not change.
        platform::CancelMenus();
    });
    hl::MouseMove(at.x, at.y);
    hl::Click(at.x, at.y, 1);
    app->RunUntilIdle();
    // A responder still waiting would mean that no menu came up and none of the checks inside it
    // ran. The item count below guards against an empty or shortened menu in the same way.
    EXPECT_EQ(platform::PendingModalResponders(), 0) << "the zoom menu opened";
    EXPECT_EQ(items, 9);
}

TEST_F(CharWindowRun, TheFreeHeaderAreaHintsAtAndOpensThePreferences) {
    POINT free{560, 10}; // right of the last header button
    // Makes sure that no child lies under the point, as the parent itself is returned only then.
    // This has to come before ClientToScreen, because the function takes client coordinates.
    ASSERT_EQ(ChildWindowFromPoint(window->Handle(), free), window->Handle());
    ClientToScreen(window->Handle(), &free);
    hl::MouseMove(free.x, free.y);
    // The hint is shown while the button is held and must be gone after the release, so press and
    // release are sent separately here.
    hl::MouseDown(free.x, free.y);
    app->RunUntilIdle();
    EXPECT_EQ(frame->HelpPane->Text(), "@ Set preferences with a doubleclick");
    hl::MouseUp(free.x, free.y);
    app->RunUntilIdle();
    EXPECT_EQ(frame->HelpPane->Text(), "");
    bool opened = false;
    platform::AddModalResponder(platform::ModalKind::Dialog, "PREFS",
                                [&](HWND dialog, const std::string&) {
                                    opened = true;
                                    // Posted and not sent, so the dialog gets the Escape from its
                                    // own message loop once this responder has returned.
                                    PostMessage(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
                                });
    // Two clicks at the same place make the double click.
    hl::Click(free.x, free.y);
    hl::Click(free.x, free.y);
    app->RunUntilIdle();
    EXPECT_TRUE(opened);
}

// ---------------------------------------------------------------------------
// Keys

TEST_F(CharWindowRun, ACharacterKeyOpensTheGlyphTheFontEncodesForIt) {
    // Without Shift the key types a small letter, so the code looked up is that of 'b'.
    Key('B');
    EXPECT_EQ(record->CharacterName, "b");
    EXPECT_EQ(Caption(), std::string(FONT) + ".pfb 'b'");
    // The font's own encoding decides which glyph the key's code opens.
    record->FontEncoding->SetName('a', "Q");
    Key('A');
    EXPECT_EQ(record->CharacterName, "Q");
    Keys({VK_CONTROL}, 'K'); // a Ctrl key is never a character
    EXPECT_EQ(record->CharacterName, "Q");
    // AltGr arrives as Ctrl and Alt together. The test for Ctrl keys must therefore let this pair
    // through, or no AltGr character could be typed.
    Keys({VK_CONTROL, VK_MENU}, 'Q'); // AltGr+Q is the at sign
    EXPECT_EQ(record->CharacterName, "at");
}

TEST_F(CharWindowRun, TheHeaderNamesTheLoadedGlyphExactlyAndTheChooserOpensTheTypedName) {
    // The font has "A" and "a": the box names the one that is loaded.
    Key('A');
    ASSERT_EQ(record->CharacterName, "a");
    char shown[64] = "";
    GetWindowText(window->CharCombo->Handle(), shown, sizeof shown);
    EXPECT_STREQ(shown, "a");
    Keys({VK_SHIFT}, 'A');
    ASSERT_EQ(record->CharacterName, "A");
    GetWindowText(window->CharCombo->Handle(), shown, sizeof shown);
    EXPECT_STREQ(shown, "A");
    // In the chooser "R" picks the glyph R of a font that also has Rho.
    ASSERT_GE(window->Font->IndexOfGlyph("Rho"), 0);
    platform::AddModalResponder(platform::ModalKind::Dialog, "PREVIEW",
                                [&](HWND dlg, const std::string&) {
                                    hl::TypeChar("R");
                                    // Lets the chooser take in the typed letter before OK is
                                    // pressed; otherwise OK could act on the earlier choice.
                                    hl::RunUntilIdle();
                                    tessaril_test::PressDlgItem(dlg, IDOK);
                                });
    Key(VK_F5);
    EXPECT_EQ(platform::PendingModalResponders(), 0);
    EXPECT_EQ(record->CharacterName, "R");
}

// Fixes the order of two checks: whether the glyph is open in another window comes before the
// question about the changed character. The other way round, the user would have to decide about a
// change for a step that is then called off.
TEST_F(CharWindowRun, AKeyForACharacterOpenElsewhereAsksNothingAboutThisOne) {
    Keys({VK_MENU}, 'N');
    auto* second = dynamic_cast<CharWindow*>(frame->GetActiveChild());
    ASSERT_NE(second, window);
    Key('B');
    ASSERT_EQ(second->Record->CharacterName, "b");
    // Back in the first window, a changed 'A' and the key of the other's glyph.
    SendMessage(frame->ClientWnd->Handle(), WM_MDIACTIVATE, window->Handle(), 0);
    app->RunUntilIdle();
    // Setting the flag is enough to make the "has changed" question due, without editing the
    // outline.
    record->CharacterModified = 1;
    platform::test::ClearMessageBoxRecords();
    platform::test::AnswerMessageBox("already loaded in another window", IDCANCEL);
    Key('B');
    EXPECT_EQ(BoxesWith("already loaded"), 1);
    EXPECT_EQ(BoxesWith("has changed"), 0);
    // Cancel leaves everything as it was: the same character, still loaded and still marked as
    // changed.
    EXPECT_EQ(record->CharacterName, "A");
    EXPECT_TRUE(record->CharacterLoaded);
    EXPECT_TRUE(record->CharacterModified);
}

// With nothing selected a plain arrow must not even leave an undo step behind. Together with Shift
// the same key moves the view's origin, which is not a change to the character.
TEST_F(CharWindowRun, ArrowsMoveOnlyASelectionAndShiftArrowsScroll) {
    Key(VK_LEFT);
    EXPECT_FALSE(record->UndoAvailable);
    EXPECT_FALSE(record->CharacterModified);
    POINT origin = window->View->Origin;
    Keys({VK_SHIFT}, VK_LEFT);
    EXPECT_NE(window->View->Origin.x, origin.x);
    EXPECT_FALSE(record->CharacterModified);
}

// ---------------------------------------------------------------------------
// Selecting with the mouse

class CharWindowSelecting : public CharWindowRun {
  protected:
    void BeforeOpen() override { AppSettings->FillModeOn = 0; }
    // The path commands of the character, in list order.
    std::vector<OutlineCommand*> Segments() {
        std::vector<OutlineCommand*> result;
        for (OutlineCommand* c : record->CommandList)
            if (IsSegmentKind(c->Kind) && c->Kind != KIND_CLOSEPATH)
                result.push_back(c);
        return result;
    }
    // Worked out anew at each call from the command's present coordinates, so a node that has
    // moved is clicked where it is now.
    POINT NodeOf(OutlineCommand* c) { return ScreenPointOf(c->P1.x, c->P1.y); }
    // Shift is held through press and release alike, and let go before the next step, so that a
    // later plain click is not taken for a Shift click.
    void ShiftClickAt(POINT p) {
        hl::KeyDown(VK_SHIFT);
        ClickAt(p);
        hl::KeyUp(VK_SHIFT);
        app->RunUntilIdle();
    }
};

TEST_F(CharWindowSelecting, ShiftAddsANodeAndRemovesASelectedOne) {
    std::vector<OutlineCommand*> s = Segments();
    ASSERT_GE(s.size(), 3u);
    ClickAt(NodeOf(s[0]));
    // The first and the third segment are used, not neighbours, so that two nodes lying close
    // together cannot be confused.
    ShiftClickAt(NodeOf(s[2]));
    EXPECT_TRUE(s[0]->IsSelected());
    EXPECT_TRUE(s[2]->IsSelected());
    EXPECT_EQ(record->SelectionStatistics.SelectedPathCommands, 2);
    ShiftClickAt(NodeOf(s[0]));
    EXPECT_FALSE(s[0]->IsSelected());
    EXPECT_TRUE(s[2]->IsSelected());
    // A plain press on an unselected node leaves it alone selected.
    ClickAt(NodeOf(s[0]));
    EXPECT_TRUE(s[0]->IsSelected());
    EXPECT_FALSE(s[2]->IsSelected());
}

TEST_F(CharWindowSelecting, UndoOfADeleteBringsBackOnlyTheDeletedSelection) {
    std::vector<OutlineCommand*> s = Segments();
    ASSERT_GE(s.size(), 4u);
    const std::vector<std::string> before = ListLines();
    // The earlier pick is there on purpose: an undo that restored an older selection would bring
    // back s[0] as well.
    ClickAt(NodeOf(s[0])); // an earlier pick, then another segment alone
    ClickAt(NodeOf(s[2]));
    ASSERT_FALSE(s[0]->IsSelected());
    ASSERT_TRUE(s[2]->IsSelected());
    // Undo may put a new object in the list, so the segment is remembered by its position and not
    // by its pointer.
    const int index = record->CommandList.IndexOf(s[2]);
    Key(VK_DELETE);
    const std::vector<std::string> deleted = ListLines();
    ASSERT_EQ(deleted.size(), before.size() - 1);
    Keys({VK_MENU}, VK_BACK);
    ASSERT_EQ(ListLines(), before);
    std::vector<int> selected;
    // Goes through the whole list, so a selection that comes back in the wrong place fails as well
    // as one that is missing.
    for (size_t i = 0; i < record->CommandList.size(); ++i)
        if (record->CommandList[i]->IsSelected())
            selected.push_back(static_cast<int>(i));
    EXPECT_EQ(selected, std::vector<int>{index});
    // The next Delete takes the same segment again, and nothing else.
    Key(VK_DELETE);
    EXPECT_EQ(ListLines(), deleted);
}

TEST_F(CharWindowSelecting, CtrlSelectsTheWholeSubpathButItsMoveto) {
    std::vector<OutlineCommand*> s = Segments();
    ASSERT_FALSE(s.empty());
    hl::KeyDown(VK_CONTROL);
    ClickAt(NodeOf(s[0]));
    hl::KeyUp(VK_CONTROL);
    app->RunUntilIdle();
    const CommandCollection& list = record->CommandList;
    int first = list.IndexOf(s[0]);
    // Searches backwards for the moveto and forwards for the closepath that enclose the clicked
    // segment. A negative result means that there is none.
    int moveto = FindPrevCommandByName(*record, first, "moveto");
    int closepath = FindNextCommandByName(*record, first, "closepath");
    ASSERT_GE(moveto, 0);
    ASSERT_GT(closepath, first);
    EXPECT_FALSE(list[static_cast<size_t>(moveto)]->IsSelected());
    // The closepath belongs to the selection, the moveto does not. With the moveto at 12 and the
    // closepath at 20, commands 13 to 20 must be selected.
    for (int i = moveto + 1; i <= closepath; ++i)
        EXPECT_TRUE(list[static_cast<size_t>(i)]->IsSelected()) << i;
}

TEST_F(CharWindowSelecting, ABandSelectsTheNodesInsideIt) {
    std::vector<OutlineCommand*> s = Segments();
    ASSERT_FALSE(s.empty());
    // Starting values far outside the glyph, so the first node replaces all four.
    int left = 10000, right = -10000, bottom = 10000, top = -10000;
    for (OutlineCommand* c : s) {
        // The type is given because a 16-bit coordinate and an int would leave std::min and
        // std::max without one common type.
        left = std::min<int>(left, c->P1.x), right = std::max<int>(right, c->P1.x);
        bottom = std::min<int>(bottom, c->P1.y), top = std::max<int>(top, c->P1.y);
    }
    // From below the baseline at the left to above the glyph at the right.
    Drag(ScreenPointOf(left - 40, bottom - 60), ScreenPointOf(right + 40, top + 40));
    for (OutlineCommand* c : s)
        EXPECT_TRUE(c->IsSelected()) << c->Name;
    // Selecting is not a change, however many nodes it takes in.
    EXPECT_EQ(record->CharacterModified, 0);
}

TEST_F(CharWindowSelecting, AReleaseWithoutMovementStillRecordsTheMove) {
    OutlineCommand* node = Segments().front();
    PointI16 before = node->P1;
    // The first click only selects and leaves nothing to undo. The second falls on a node already
    // selected, so it begins a move, and the release records a step even at distance zero.
    ClickAt(NodeOf(node));
    EXPECT_FALSE(record->UndoAvailable);
    ClickAt(NodeOf(node));
    EXPECT_TRUE(record->UndoAvailable);
    EXPECT_EQ(record->UndoStepName, "Move");
    // The step exists but the coordinate is the same as before. The command is fetched through the
    // selected index, as it may no longer be the object clicked.
    EXPECT_EQ(record->CommandList[static_cast<size_t>(record->SelectedCommandIndex)]->P1.x,
              before.x);
}

TEST_F(CharWindowSelecting, AnArrowOnAGuideLineChangesTheFontNotTheCharacter) {
    std::vector<std::string> lines = ListLines();
    int row = -1;
    // Finds the guide line by its label, so the test does not depend on its row. The row stays -1
    // when the label is missing.
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find("x-Height") != std::string::npos)
            row = static_cast<int>(i);
    ASSERT_GE(row, 0);
    RECT item{};
    HWND list = window->CommandLines->Handle();
    // The rectangle is in the list box's client coordinates, so its middle is converted to the
    // screen before the click.
    SendMessage(list, LB_GETITEMRECT, row, reinterpret_cast<LPARAM>(&item));
    POINT p{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    ClickAt(p);
    int16_t height = record->GuideHeights.XHeight;
    Key(VK_UP);
    // Up raises the guide line by one unit. Guide heights belong to the font, so the font is
    // marked as changed and the character is not.
    EXPECT_EQ(record->GuideHeights.XHeight, height + 1);
    EXPECT_TRUE(window->Font->FontModified);
    EXPECT_FALSE(record->CharacterModified);
}

// The command comes by SendMessage, so its sender is still inside the call. Destroying the window
// at once would pull it away from under that call; the close therefore has to wait for the message
// loop.
TEST_F(CharWindowSelecting, CloseFromAnotherWindowWaitsUntilTheSenderHasUnwound) {
    // Kept because the window object must not be touched once it has closed; the handle can still
    // be asked about.
    HWND hwnd = window->Handle();
    SendMessage(hwnd, UM_EXECCOMMAND, CM_FILECLOSE, 0);
    EXPECT_TRUE(IsWindow(hwnd));
    app->RunUntilIdle();
    EXPECT_FALSE(IsWindow(hwnd));
}

// ---------------------------------------------------------------------------
// Opening fonts and characters through the dialogs

class CharWindowDialogs : public CharWindowRun {
  protected:
    void BeforeOpen() override {
        for (const char* name : {"NimbusSans-Bold", "NimbusRoman-Regular"}) {
            fonts.Copy(urw_fonts::PFB_DIR / (std::string(name) + ".pfb"));
            fonts.Copy(tessaril_test::FixturePath(std::string("urw-pfm/") + name + ".pfm"));
        }
        OpenDialogMask = fonts.path().string() + "/*.pfb";
    }
    // A click on a list box's entry, found by its text.
    void ClickEntry(HWND list, const std::string& text) {
        // The -1 starts the search at the first entry. Only a full match counts, and a negative
        // result means that the entry is not in the list.
        LRESULT index = SendMessage(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_GE(index, 0) << text;
        tessaril_test::ClickListItem(list, static_cast<int>(index));
    }
    // Null when no window is open or when the active child is not a character window.
    CharWindow* Active() { return dynamic_cast<CharWindow*>(frame->GetActiveChild()); }
};

TEST_F(CharWindowDialogs, FileOpenOpensAClickedFileAndATypedPath) {
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "FILEOPEN", [&](HWND dialog, const std::string&) {
            ClickEntry(GetDlgItem(dialog, ID_FILE_LIST), "NimbusSans-Bold.pfb");
            tessaril_test::PressDlgItem(dialog, IDOK);
        });
    Key(VK_F4);
    ASSERT_NE(Active(), window);
    EXPECT_EQ(Active()->Record->PfbPath, (fonts.path() / "NimbusSans-Bold.pfb").string());
    EXPECT_EQ(Active()->Record->CharacterName, "A");

    const std::string typed = (fonts.path() / "NimbusRoman-Regular.pfb").string();
    platform::AddModalResponder(platform::ModalKind::Dialog, "FILEOPEN",
                                [&](HWND dialog, const std::string&) {
                                    SetFocus(GetDlgItem(dialog, ID_FILE_NAME));
                                    // Selects the whole field, so the typed path replaces the text
                                    // in it instead of being added to it.
                                    SendDlgItemMessage(dialog, ID_FILE_NAME, EM_SETSEL, 0, -1);
                                    hl::TypeText(typed.c_str());
                                    hl::PressKey(VK_RETURN);
                                });
    Key(VK_F4);
    EXPECT_EQ(Active()->Record->PfbPath, typed);
    int count = 0;
    frame->CountCharWindows(count);
    // The start font, the clicked one and the typed one: each opened in a window of its own.
    EXPECT_EQ(count, 3);
}

TEST_F(CharWindowDialogs, AFontWithACutPfmSaysSoOnOpenAndAsksBeforeASaveWithFewerPairs) {
    // NimbusSans-Bold's PFM cut at half its length; what its kern table then
    // holds, read by hand: the table's offset at 131, etmKernPairs at 48 into
    // the metrics whose offset is at 119.
    const fs::path pfm = fonts.path() / "NimbusSans-Bold.pfm";
    std::ifstream in(pfm, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Closed before the file is written again below.
    in.close();
    // Reads n bytes with the lowest first, by starting at the highest: 34 12 in hex gives 12, then
    // 1234. It works on `bytes` as it is at the moment of the call, so it also serves for the
    // saved file at the end.
    auto field = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int k = n - 1; k >= 0; --k)
            v = v << 8 | static_cast<uint8_t>(bytes.at(at + static_cast<size_t>(k)));
        return v;
    };
    // The declared count and the table's offset are taken before the cut, while the whole file is
    // still there.
    const uint32_t declared = field(field(119, 4) + 48, 2);
    const uint32_t table = field(131, 4);
    bytes.resize(bytes.size() / 2);
    // The table is a 2-byte count and then 4 bytes for each pair, and a pair cut in the middle is
    // dropped. A file of 1000 bytes with its table at 600 has room for 398 / 4 = 99 pairs.
    const uint32_t read = (static_cast<uint32_t>(bytes.size()) - table - 2) / 4;
    // Makes sure that the cut really falls inside the table. A cut ahead of it would wrap the
    // unsigned subtraction round to a huge number and fail here too.
    ASSERT_LT(read, declared);
    std::ofstream(pfm, std::ios::binary | std::ios::trunc) << bytes;
    const std::string n = std::to_string(read), m = std::to_string(declared);

    platform::AddModalResponder(
        platform::ModalKind::Dialog, "FILEOPEN", [&](HWND dialog, const std::string&) {
            ClickEntry(GetDlgItem(dialog, ID_FILE_LIST), "NimbusSans-Bold.pfb");
            tessaril_test::PressDlgItem(dialog, IDOK);
        });
    const std::string damaged =
        "The PFM file is damaged: " + n + " of " + m + " kern pairs were read.";
    platform::test::AnswerMessageBox(damaged, IDOK);
    Key(VK_F4);
    ASSERT_NE(Active(), window);
    EXPECT_EQ(Active()->Font->KernPairs->PairCount(), static_cast<int>(read));
    ASSERT_FALSE(platform::test::MessageBoxRecords().empty());
    EXPECT_EQ(platform::test::MessageBoxRecords().back().text, damaged);

    // File > Save: the question, No keeps the cut file as it is.
    AppSettings->RequestFileSave = 0;
    platform::test::AnswerMessageBox("only " + n + " of the " + m + " kern pairs", IDNO);
    Command(CM_FILESAVE);
    std::ifstream again(pfm, std::ios::binary);
    // Compared byte for byte: after No the file must not have been written at all.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), {}), bytes);
    platform::test::AnswerMessageBox("Save the font with " + n + " kern pairs?", IDYES);
    Command(CM_FILESAVE);
    EXPECT_EQ(Active()->Font->FontModified, 0);
    // A whole file of the pairs there were: its count and its table agree.
    std::ifstream saved(pfm, std::ios::binary);
    bytes.assign((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_EQ(field(field(119, 4) + 48, 2), read);
    EXPECT_EQ(field(field(131, 4), 2), read);
    // The saved file ends right after its last pair. With the table at 600 and 99 pairs that is
    // 600 + 2 + 396 = 998 bytes.
    EXPECT_EQ(bytes.size(), field(131, 4) + 2 + 4 * read);
}

TEST_F(CharWindowDialogs, TheChooserOpensTheClickedCharacterHereOrWithShiftInANewWindow) {
    // The pick is clicked, then OK is pressed, with Shift held when `shift`.
    auto pick = [&](const std::string& name, bool shift) {
        platform::AddModalResponder(platform::ModalKind::Dialog, "PREVIEW",
                                    [this, name, shift](HWND dialog, const std::string&) {
                                        tessaril_test::ClickListItem(
                                            GetDlgItem(dialog, IDC_CHOOSER_GRID),
                                            window->Font->IndexOfGlyph(name));
                                        if (shift)
                                            hl::KeyDown(VK_SHIFT);
                                        tessaril_test::PressDlgItem(dialog, IDOK);
                                    });
    };
    pick("B", false);
    Key(VK_F5);
    EXPECT_EQ(record->CharacterName, "B");
    // With the chooser at every start, a window opened for a chosen
    // character still opens that one, without asking again.
    AppSettings->AutoCharOpen = 1;
    pick("C", true);
    Key(VK_F5);
    hl::KeyUp(VK_SHIFT);
    app->RunUntilIdle();
    ASSERT_NE(Active(), window);
    EXPECT_EQ(Active()->Record->CharacterName, "C");
    EXPECT_EQ(record->CharacterName, "B");
    EXPECT_EQ(platform::PendingModalResponders(), 0);
}

TEST_F(CharWindowDialogs, TheFontBoxOkChangesTheFontAndTheMatrixCancelChangesNothing) {
    // A copy of all six numbers, so that Cancel can be checked against every one and not just
    // against the flag for the standard matrix.
    const int16_t permille[6] = {record->MatrixPermille[0], record->MatrixPermille[1],
                                 record->MatrixPermille[2], record->MatrixPermille[3],
                                 record->MatrixPermille[4], record->MatrixPermille[5]};
    platform::AddModalResponder(
        platform::ModalKind::Dialog, "FONTMATRIX",
        [](HWND dialog, const std::string&) { tessaril_test::PressDlgItem(dialog, IDCANCEL); });
    Keys({VK_CONTROL}, 'M');
    EXPECT_TRUE(record->IsStandardMatrix);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(record->MatrixPermille[i], permille[i]) << i;
    EXPECT_FALSE(window->Font->FontModified);

    platform::AddModalResponder(
        platform::ModalKind::Dialog, "FONTBBOX",
        [](HWND dialog, const std::string&) { tessaril_test::PressDlgItem(dialog, IDOK); });
    Keys({VK_CONTROL}, 'B');
    // OK marks the font as changed even though nothing was typed in the dialog.
    EXPECT_TRUE(window->Font->FontModified);
    EXPECT_EQ(ListLines().front().rfind("§ ", 0), 0u); // the guide lines are back in front
    EXPECT_EQ(platform::PendingModalResponders(), 0);
}

TEST_F(CharWindowRun, NewFontsAreNamedNoNameUpTo99AndThenFromOneAgain) {
    // One below the highest number, so the first new font takes 99 and the second has to start
    // over at 1.
    NoNameCounter = 98;
    std::vector<std::string> names;
    for (int i = 0; i < 2; ++i) {
        Command(CM_FILENEW);
        auto* made = dynamic_cast<CharWindow*>(frame->GetActiveChild());
        ASSERT_NE(made, nullptr);
        ASSERT_NE(made, window);
        names.push_back(fs::path(made->Record->PfbPath).filename().string());
        EXPECT_TRUE(made->Font->FontLoaded);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"NoName99.pfb", "NoName1.pfb"}));
}

TEST_F(CharWindowRun, AClosedFontOpensAgainFromTheRecentFiles) {
    ASSERT_GE(AppSettings->OldFiles, 1);
    // The font enters the recent files when it is opened, not when it is closed, and the newest is
    // in slot 0.
    EXPECT_EQ(AppSettings->OldFile[0], pfb.string());
    Command(CM_FILECLOSE);
    ASSERT_EQ(frame->GetActiveChild(), nullptr);
    Command(CM_RECENTFILE1);
    auto* again = dynamic_cast<CharWindow*>(frame->GetActiveChild());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Record->PfbPath, pfb.string());
    EXPECT_EQ(again->Record->CharacterName, "A");
}

TEST_F(CharWindowDialogs, AFontDroppedOnTheFrameOpensAndOtherFilesAreLeftAlone) {
    const fs::path bold = fonts.path() / "NimbusSans-Bold.pfb";
    // The PFM comes first on purpose: passing over a file that is not opened must not keep the
    // next one from opening.
    platform::DropFiles({600, 400},
                        {(fonts.path() / "NimbusSans-Bold.pfm").string(), bold.string()});
    app->RunUntilIdle();
    ASSERT_NE(Active(), window);
    EXPECT_EQ(Active()->Record->PfbPath, bold.string());
    int count = 0;
    frame->CountCharWindows(count);
    // The start window and one more, so the PFM has opened none.
    EXPECT_EQ(count, 2);
}
