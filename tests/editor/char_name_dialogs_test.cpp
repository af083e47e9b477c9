// The character name, load and composite dialogs as the user works them:
// names typed and refused with their message, the three captions with their
// help pages, the document's commands taking a typed name, the load list's
// start pick and double click, and the composite parts picked and checked.
#include "editor/char_name_dialogs.h"

#include "font/encoding_table.h"
#include "font/type1_font.h"
#include "tests/editor/glyph_dialog_fixture.h"

namespace glyph_dialogs {
namespace {

class NameDialogs : public GlyphDialogTest {};

TEST_F(NameDialogs, TypedNamesAreTrimmedAndCheckedBeforeTheyAreTaken) {
    Open();
    // Blanks at both ends go first, so "  Aring " is taken as "Aring" and three blanks count as an
    // empty name, not as one with a blank inside. The long name has 21 letters. "-12" gets the
    // message for numbers, although the hyphen alone makes "a-b" a bad character.
    struct Case {
        const char* typed;
        UINT message; // 0: taken
        const char* entered;
    } cases[] = {
        {"  Aring ", 0, "Aring"},
        {".notdef", 0, ".notdef"},
        {"a.sc", 0, "a.sc"},
        {"", IDS_NAME_EMPTY, nullptr},
        {"   ", IDS_NAME_EMPTY, nullptr},
        {"a b", IDS_NAME_HAS_BLANK, nullptr},
        {"abcdefghijklmnopqrstu", IDS_NAME_TOO_LONG, nullptr},
        {"1st", IDS_NAME_STARTS_WITH_DIGIT, nullptr},
        {"-12", IDS_NAME_IS_NUMBER, nullptr},
        {"a-b", IDS_NAME_BAD_CHARACTER, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.typed + "'");
        // Cleared for each case, so that the count of one box below belongs to this name alone.
        platform::test::ClearMessageBoxRecords();
        // A marker value: after a refusal followed by Cancel it must still be there, which shows
        // that the dialog wrote nothing.
        Record().EnteredName = "untouched";
        // Has to be found out inside the responder, as the dialog window no longer exists when
        // RunCharNewDialog returns.
        bool stayedOpen = false;
        When("CHARNEW", [&](HWND dlg) {
            TypeInto(dlg, IDC_CHARNAME_BOX, c.typed);
            if (c.message) {
                // The answer is matched by the first twelve characters of the message and must be
                // set before OK is pressed, since the box appears during that press.
                platform::test::AnswerMessageBox(LoadText(c.message).substr(0, 12), IDOK);
                Press(dlg, IDOK);
                stayedOpen = IsWindow(dlg) && ItemText(dlg, IDC_CHARNAME_BOX) == c.typed;
                // A refused name leaves the dialog open, so Cancel is needed to end the modal loop
                // and let the call below return.
                Press(dlg, IDCANCEL);
            } else {
                Press(dlg, IDOK);
            }
        });
        int result = Dialogs().RunCharNewDialog(window->Handle(), Record(), &Font());
        const auto& boxes = platform::test::MessageBoxRecords();
        if (c.message) {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(stayedOpen) << "the text stays as typed";
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, LoadText(c.message));
            EXPECT_EQ(boxes[0].caption, MessageCaption);
            EXPECT_EQ(boxes[0].style & MB_ICONMASK, MB_ICONEXCLAMATION);
            EXPECT_EQ(Record().EnteredName, "untouched");
        } else {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(Record().EnteredName, c.entered);
        }
    }
    // In the loop both sides come from LoadText, so a changed string resource would pass there.
    // This compares one message with its literal text.
    EXPECT_EQ(LoadText(IDS_NAME_STARTS_WITH_DIGIT),
              "Invalid name.\r\n\n- Please enter a new name or abort.");
}

TEST_F(NameDialogs, EachModeHasItsCaptionStartNameAndHelpPage) {
    Open();
    struct Case {
        const char* caption;
        const char* keyword;
    } cases[] = {
        {SAVE_AS_CAPTION, "Zeichen sichern unter..."},
        {DUPLICATE_CAPTION, "Zeichen duplizieren"},
        {RENAME_CAPTION, "Zeichen umbenennen"},
    };
    // All three modes open the same CHARSAVEAS dialog, and the caption passed in also decides
    // which help keyword is sent.
    for (const Case& c : cases) {
        When("CHARSAVEAS", [&](HWND dlg) {
            EXPECT_EQ(Text(dlg), c.caption);
            EXPECT_EQ(ItemText(dlg, IDC_CHARNAME_BOX), "Adieresis");
            // The Windows character set's names, in code order, as suggestions.
            HWND box = GetDlgItem(dlg, IDC_CHARNAME_BOX);
            EXPECT_EQ(ListItemText(box, 0, true), WinAnsiTable.NameOfCode(32));
            // ydieresis has code 255, the last of the set, so it must stand far down a list that
            // begins with code 32.
            EXPECT_GE(FindExactItem(box, "ydieresis", true), 150);
            // Help leaves the dialog open; the recorded calls are compared after all four dialogs
            // have run.
            Press(dlg, ID_HELP_BUTTON);
            Press(dlg, IDCANCEL);
        });
        EXPECT_EQ(Dialogs().RunCharNameDialog(window->Handle(), Record(), &Font(), c.caption,
                                              "Adieresis"),
                  IDCANCEL);
    }
    // The dialog for a new character has no start name to offer and its own help keyword.
    When("CHARNEW", [&](HWND dlg) {
        EXPECT_EQ(Text(dlg), "Open New Character...");
        EXPECT_EQ(ItemText(dlg, IDC_CHARNAME_BOX), "");
        Press(dlg, ID_HELP_BUTTON);
        hl::PressKey(VK_ESCAPE); // the loop's own keyboard interface cancels
    });
    Dialogs().RunCharNewDialog(window->Handle(), Record(), &Font());
    const auto& calls = platform::RecordedHelpCalls();
    // Three calls from the loop and one from the new character dialog, in the order the dialogs
    // ran. The check guards the indexing below.
    ASSERT_EQ(calls.size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(calls[i].key, cases[i].keyword);
    EXPECT_EQ(calls[3].key, "Neues Zeichen eröffnen");
    // The keywords differ but lead to one page. Only the file name is compared, so the folder of
    // the help files does not matter.
    for (const auto& call : calls)
        EXPECT_EQ(std::filesystem::path(call.page).filename(), "characters.html") << call.key;
}

TEST_F(NameDialogs, TheDocumentsCommandsTakeTheTypedName) {
    CharDocument& doc = Open();
    // The chosen name serves as the start text of the dialog, and after OK it holds the typed name
    // without its trailing blank.
    Record().ChosenCharacterName = "B";
    When("CHARSAVEAS", [&](HWND dlg) {
        EXPECT_EQ(ItemText(dlg, IDC_CHARNAME_BOX), "B");
        TypeInto(dlg, IDC_CHARNAME_BOX, "B.alt ");
        hl::PressKey(VK_RETURN); // the default button
    });
    owl::Message result;
    doc.DuplicateCharacter(result, window->Handle());
    EXPECT_EQ(Record().ChosenCharacterName, "B.alt");
    GlyphProgram a("", 1000), b("", 1000);
    ASSERT_EQ(Font().LoadCharstring("B", a), 0);
    ASSERT_EQ(Font().LoadCharstring("B.alt", b), 0);
    // The strings are built from pointer ranges over the full length, so a zero byte inside a
    // charstring does not cut the comparison short.
    EXPECT_EQ(std::string(a.Bytes(), a.Bytes() + a.Length()),
              std::string(b.Bytes(), b.Bytes() + b.Length()));
}

class LoadDialog : public GlyphDialogTest {
  protected:
    // Registers `act` and then runs the dialog until it closes, so `act` must end it by a button,
    // a key or a double click. The position is local, so no run starts from the place the one
    // before left.
    int Run(std::function<void(HWND)> act) {
        When("CHARLOAD", act);
        DialogPosition position;
        CharLoadDialog dialog(&Record(), &Font(), "Load Left Character", window, "CHARLOAD",
                              &position);
        return dialog.Execute();
    }
    static std::string Selected(HWND dlg) {
        HWND list = GetDlgItem(dlg, IDC_CHARLOAD_LIST);
        // The last argument tells the helper which kind of control it reads: false for a list box
        // as here, true for the combo boxes elsewhere.
        return ListItemText(list, static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0)), false);
    }
};

TEST_F(LoadDialog, StartsOnTheLoadedCharacterOrAAndPicksByDoubleClick) {
    CharDocument& doc = Open();
    EXPECT_EQ(Run([&](HWND dlg) {
                  EXPECT_EQ(Text(dlg), "Load Left Character");
                  EXPECT_EQ(Selected(dlg), "A") << "not a, which sorts beside it";
                  // Shows that the preview really draws the selected glyph and is not left blank.
                  EXPECT_GT(InkPixels(PreviewOf(dlg)), 100);
                  Press(dlg, IDCANCEL);
              }),
              IDCANCEL);
    // Cancel must not hand over the selected name.
    EXPECT_EQ(Record().ChosenCharacterName, "");

    // With a character loaded in the document, the list has to start on that one and no longer on
    // A.
    ASSERT_EQ(doc.LoadCharacter("aring"), 0);
    Run([&](HWND dlg) {
        EXPECT_EQ(Selected(dlg), "aring");
        HWND list = GetDlgItem(dlg, IDC_CHARLOAD_LIST);
        int i = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
        // Scrolled into view (the columns start at whole column steps).
        const int top = static_cast<int>(SendMessage(list, LB_GETTOPINDEX, 0, 0));
        EXPECT_GT(top, 0);
        // The selected item must lie at least five entries below the first visible one: if aring
        // is item 60, the top may be 55 at most.
        EXPECT_LE(top, i - 5);
        // A double click on the item after it takes that one.
        RECT r;
        SendMessage(list, LB_GETITEMRECT, i + 1, reinterpret_cast<LPARAM>(&r));
        POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        // LB_GETITEMRECT answers in the list's client coordinates, while the click takes screen
        // coordinates.
        ClientToScreen(list, &p);
        hl::Click(p.x, p.y);
        // The second click on the same spot makes it a double click. That closes the dialog too,
        // as no button is pressed here.
        hl::Click(p.x, p.y);
        hl::RunUntilIdle();
    });
    // The neighbour's name depends on the font, so the test asks only for another name that also
    // begins with a.
    EXPECT_NE(Record().ChosenCharacterName, "aring");
    EXPECT_EQ(Record().ChosenCharacterName.substr(0, 1), "a");
}

TEST_F(LoadDialog, AFontWithoutAStartsOnItsFirstName) {
    Open("StandardSymbolsPS");
    // Makes sure the font really lacks A, or the test would not reach the fallback to the first
    // entry.
    ASSERT_LT(Font().IndexOfGlyph("A"), 0);
    // Declared outside the lambda, because the name is compared with the record after the dialog
    // has closed.
    std::string first;
    EXPECT_EQ(Run([&](HWND dlg) {
                  HWND list = GetDlgItem(dlg, IDC_CHARLOAD_LIST);
                  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 0);
                  first = Selected(dlg);
                  // Enter takes the selected name, as OK does.
                  hl::PressKey(VK_RETURN);
              }),
              IDOK);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(Record().ChosenCharacterName, first);
}

class CompositeDialog : public GlyphDialogTest {
  protected:
    int Run(std::function<void(HWND)> act) {
        When("SEACBUILD", act);
        // The three strings are handed to the dialog, which fills them on OK; the tests read them
        // after Run.
        return Dialogs().RunSeacBuildDialog(window->Handle(), Record(), &Font(), accent, base,
                                            composite);
    }
    // The composite box's pick moved with the arrow keys until it reads `name`.
    static void PickComposite(HWND dlg, const std::string& name) {
        RECT r = platform::test::DlgItemScreenRect(dlg, IDC_SEAC_COMPOSITE);
        ClickAt(r.left + 8, r.top + 6);
        HWND box = GetDlgItem(dlg, IDC_SEAC_COMPOSITE);
        // Up to the list's top, then down to the name.
        for (int i = 0; i < 80 && SendMessage(box, CB_GETCURSEL, 0, 0) > 0 &&
                        ItemText(dlg, IDC_SEAC_COMPOSITE) != name;
             ++i)
            Key(VK_UP);
        for (int i = 0; i < 80 && ItemText(dlg, IDC_SEAC_COMPOSITE) != name; ++i)
            Key(VK_DOWN);
        // Reads the entry at the selection, not the box's text, so the name must really be picked
        // in the list.
        ASSERT_EQ(ListItemText(box, static_cast<int>(SendMessage(box, CB_GETCURSEL, 0, 0)), true),
                  name);
    }
    // Marker values that match no glyph name used here, so a test can tell whether the dialog
    // wrote to them.
    std::string accent = "x", base = "x", composite = "x";
};

TEST_F(CompositeDialog, PickingACompositeSelectsItsBaseAndAccent) {
    Open();
    Run([&](HWND dlg) {
        // With no character loaded the dialog starts on adieresis and its parts; the "x" in the
        // three strings is not used as a start value.
        EXPECT_EQ(ItemText(dlg, IDC_SEAC_ACCENT), "dieresis");
        EXPECT_EQ(ItemText(dlg, IDC_SEAC_BASE), "a");
        EXPECT_EQ(ItemText(dlg, IDC_SEAC_COMPOSITE), "adieresis");
        HWND accents = GetDlgItem(dlg, IDC_SEAC_ACCENT);
        EXPECT_GE(FindExactItem(accents, "ring", true), 0);
        // A negative index means not found: the accent list holds accents such as ring, but no
        // letters such as A.
        EXPECT_LT(FindExactItem(accents, "A", true), 0);
        EXPECT_GE(FindExactItem(GetDlgItem(dlg, IDC_SEAC_BASE), "dotlessi", true), 0);
        // Aring must select the capital A and not a, and idieresis is built on dotlessi, since the
        // plain i already carries a dot.
        struct Case {
            const char* composite;
            const char* base;
            const char* accent;
        } cases[] = {{"Aring", "A", "ring"},
                     {"idieresis", "dotlessi", "dieresis"},
                     {"ntilde", "n", "tilde"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.composite);
            PickComposite(dlg, c.composite);
            EXPECT_EQ(ItemText(dlg, IDC_SEAC_BASE), c.base) << "case counts";
            EXPECT_EQ(ItemText(dlg, IDC_SEAC_ACCENT), c.accent);
        }
        Press(dlg, IDOK);
    });
    // The last composite picked was ntilde, so its parts are what OK hands back.
    EXPECT_EQ(accent, "tilde");
    EXPECT_EQ(base, "n");
    EXPECT_EQ(composite, "ntilde");
}

TEST_F(CompositeDialog, WithoutDotlessiTheBaseOfIdieresisIsLeftEmpty) {
    Open();
    // Deleted before the dialog opens, so the base list is built without it and the box has
    // nothing to select for idieresis.
    ASSERT_EQ(Font().DeleteGlyph("dotlessi"), 0);
    EXPECT_EQ(Run([&](HWND dlg) {
                  PickComposite(dlg, "idieresis");
                  EXPECT_EQ(ItemText(dlg, IDC_SEAC_BASE), "");
                  Press(dlg, IDCANCEL);
              }),
              IDCANCEL);
    EXPECT_EQ(composite, "x") << "Cancel fills nothing";
}

TEST_F(CompositeDialog, OkChecksThePartsAndTheNewName) {
    CharDocument& doc = Open();
    ASSERT_EQ(doc.LoadCharacter("Aring"), 0);
    // Each row breaks one rule and names the message expected for it. " a " is trimmed before it
    // is compared, so it equals the base and is refused as identical, not for its blanks. The long
    // name has 21 letters. ".notdef" is refused here, although the dialog for a new character
    // takes it.
    struct Case {
        const char* accent;
        const char* base;
        const char* composite;
        UINT message;
    } cases[] = {
        {"nosuch", "a", "adieresis", IDS_SEAC_NO_ACCENT},
        {"", "a", "adieresis", IDS_SEAC_NO_ACCENT},
        {"dieresis", "nosuch", "adieresis", IDS_SEAC_NO_BASE},
        {"dieresis", "a", "dieresis", IDS_SEAC_IDENTICAL},
        {"dieresis", "a", " a ", IDS_SEAC_IDENTICAL},
        {"dieresis", "a", "", IDS_SEAC_COMPOSITE_EMPTY},
        {"dieresis", "a", "a dier", IDS_SEAC_COMPOSITE_BLANK},
        {"dieresis", "a", "adieresisadieresisadi", IDS_SEAC_COMPOSITE_TOO_LONG},
        // The new glyph's name passes the same check as every other name.
        {"dieresis", "a", "a(b", IDS_NAME_BAD_CHARACTER},
        {"dieresis", "a", "2a", IDS_NAME_STARTS_WITH_DIGIT},
        {"dieresis", "a", ".notdef", IDS_NAME_STARTS_WITH_DIGIT},
        // A part seac cannot name: Adieresis has no standard code.
        {"dieresis", "Adieresis", "Adieresis.alt", IDS_SEAC_NO_STANDARD_CODE},
    };
    // One dialog goes through all the cases, so each refusal must leave it open for the next; the
    // last entries are valid and end it.
    Run([&](HWND dlg) {
        // The loaded composite's parts are the starting pick.
        EXPECT_EQ(ItemText(dlg, IDC_SEAC_COMPOSITE), "Aring");
        EXPECT_EQ(ItemText(dlg, IDC_SEAC_BASE), "A");
        EXPECT_EQ(ItemText(dlg, IDC_SEAC_ACCENT), "ring");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.accent) + " " + c.base + " '" + c.composite + "'");
            // Without this the boxes of earlier cases would add up and the count of one would fail
            // from the second case on.
            platform::test::ClearMessageBoxRecords();
            TypeInto(dlg, IDC_SEAC_ACCENT, c.accent);
            TypeInto(dlg, IDC_SEAC_BASE, c.base);
            TypeInto(dlg, IDC_SEAC_COMPOSITE, c.composite);
            platform::test::AnswerMessageBox(LoadText(c.message).substr(0, 12), IDOK);
            Press(dlg, IDOK);
            ASSERT_TRUE(IsWindow(dlg));
            const auto& boxes = platform::test::MessageBoxRecords();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].text, LoadText(c.message));
        }
        // Blanks around the part names are trimmed as well: " acute" and "e " come back as "acute"
        // and "e". The composite may be a name of its own, here eacute.alt.
        TypeInto(dlg, IDC_SEAC_ACCENT, " acute");
        TypeInto(dlg, IDC_SEAC_BASE, "e ");
        TypeInto(dlg, IDC_SEAC_COMPOSITE, "eacute.alt");
        Press(dlg, IDOK);
    });
    EXPECT_EQ(accent, "acute");
    EXPECT_EQ(base, "e");
    EXPECT_EQ(composite, "eacute.alt");
}

} // namespace
} // namespace glyph_dialogs
