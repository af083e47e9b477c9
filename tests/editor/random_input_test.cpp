// A user who presses anything: a seeded run of clicks at random places,
// drags, keys (F-keys, Alt+letters, Escape, Enter, Delete, ...) and closes of
// the program at random moments, also while a dialog, a box or a menu is open,
// through the real queue over a copied URW font. Whatever comes up is used the
// same way for a while and then left (Escape, Cancel, a button of the box).
// The run must end with every window gone and the font on disk still a font.
// A failing run names its seed; the seeds of runs that failed once are
// replayed for good.
#include "platform/printer.h"
#include "tests/editor/char_window_fixture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <unistd.h>

namespace {

// Seeds of runs of kReplayEvents events that once failed, replayed for good.
const uint32_t kFormerFailures[] = {
    24u,         // a box shown while its dialog was still hidden went below the dialog's owner
    25u,         // the same
    2518456411u, // a second group dialog opened from the Hinting dialog under the first
};

constexpr int kEvents = 6000;       // events of one run
constexpr int kReplayEvents = 3000; // events of the runs that found the former failures
constexpr int kRoundsInAModal = 25; // events given to one dialog, box or menu before it is left
constexpr int kRoundsToLeave = 60;  // a modal loop still open after this many is a fault
constexpr int kScreenW = 1024, kScreenH = 768;

const UINT kKeys[] = {
    VK_F1,   VK_F2,       VK_F3,    VK_F4,     VK_F5,     VK_F6,     VK_F7,     VK_F8,   VK_F9,
    VK_F10,  VK_F11,      VK_F12,   VK_ESCAPE, VK_RETURN, VK_DELETE, VK_INSERT, VK_TAB,  VK_SPACE,
    VK_BACK, VK_LEFT,     VK_RIGHT, VK_UP,     VK_DOWN,   VK_PRIOR,  VK_NEXT,   VK_HOME, VK_END,
    VK_ADD,  VK_SUBTRACT, 'A',      'B',       'E',       'F',       'H',       'N',     'O',
    'R',     'S',         'T',      'V',       'W',       'Z',       '1',       '5',     '0'};

class RandomUser {
  public:
    explicit RandomUser(uint32_t seed) : rng_(seed) {}

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Chance(int percent) { return Pick(100) < percent; }
    POINT PointIn(const RECT& r) {
        return POINT{r.left + Pick(std::max(1, static_cast<int>(r.right - r.left))),
                     r.top + Pick(std::max(1, static_cast<int>(r.bottom - r.top)))};
    }

    // One thing a user does somewhere in `area` (screen pixels). Counts as one event.
    void Act(const RECT& area) {
        ++events;
        int what = Pick(100);
        if (what < 30) {
            POINT p = PointIn(area);
            int button = Chance(80) ? 0 : 1;
            hl::MouseMove(p.x, p.y);
            hl::Click(p.x, p.y, button);
            if (Chance(15))
                hl::Click(p.x, p.y, button); // a double click
        } else if (what < 40) {
            POINT a = PointIn(area), b = PointIn(area);
            hl::MouseMove(a.x, a.y);
            hl::MouseDown(a.x, a.y);
            for (int i = 1; i <= 3; ++i)
                hl::MouseMove(a.x + (b.x - a.x) * i / 3, a.y + (b.y - a.y) * i / 3);
            hl::MouseUp(b.x, b.y);
        } else if (what < 90) {
            UINT key = kKeys[Pick(static_cast<int>(std::size(kKeys)))];
            int modifier = Pick(10);
            UINT held = modifier < 6   ? 0
                        : modifier < 7 ? VK_SHIFT
                        : modifier < 8 ? VK_CONTROL
                                       : VK_MENU;
            if (held)
                hl::KeyDown(held);
            hl::PressKey(key);
            if (held)
                hl::KeyUp(held);
        } else if (what < 99) {
            hl::MoveClock(static_cast<DWORD>(Pick(800))); // timers fall due
        } else {
            ++closes;
            hl::HostCommand(SC_CLOSE);
        }
    }

    int events = 0;
    int closes = 0;

  private:
    std::mt19937 rng_;
};

class RandomInput : public CharWindowRun {
  protected:
    void InstallScreen() override { platform::UseHeadlessBackend(kScreenW, kScreenH); }
    void BeforeOpen() override {
        platform::test::HideCupsLibrary(true); // nothing reaches a real printer
        char here[4096];
        if (getcwd(here, sizeof here))
            oldCwd = here;
        // Files the run saves under new names land in the scratch folder.
        EXPECT_EQ(chdir(fonts.path().c_str()), 0);
    }
    void TearDown() override {
        platform::ClearModalResponders();
        if (app && app->MainWindow)
            EndEverything();
        CharWindowRun::TearDown();
        platform::test::HideCupsLibrary(false);
        if (!oldCwd.empty()) {
            EXPECT_EQ(chdir(oldCwd.c_str()), 0);
        }
    }

    // Answers every modal loop as the random user would, and leaves it after a while.
    void InstallResponders(RandomUser& user) {
        auto respond = [this, &user](HWND window, const std::string& key,
                                     platform::ModalKind kind) {
            // Rounds of this loop: a dialog or box is told by a mark on its window (a
            // handle comes again for the next window); menus end whenever they are left.
            int& rounds = kind == platform::ModalKind::PopupMenu ? menuRounds : RoundsOf(window);
            ++rounds;
            ++modalRounds;
            if (rounds >= kRoundsToLeave)
                throw std::runtime_error("'" + key + "' does not end when left");
            if (ending || rounds > kRoundsInAModal) {
                Leave(window, kind, rounds, user);
                return;
            }
            RECT area{0, 0, kScreenW, kScreenH};
            if (kind != platform::ModalKind::PopupMenu && IsWindow(window) && user.Chance(85))
                GetWindowRect(window, &area);
            user.Act(area);
        };
        using platform::ModalKind;
        for (ModalKind kind : {ModalKind::Dialog, ModalKind::MessageBox, ModalKind::PopupMenu})
            platform::AddModalResponder(
                kind, "*",
                [respond, kind](HWND window, const std::string& key) {
                    respond(window, key, kind);
                },
                1 << 30);
    }

    // Leaves what is open as a user does: Escape first, then the box's or dialog's buttons.
    void Leave(HWND window, platform::ModalKind kind, int rounds, RandomUser& user) {
        bool box = kind == platform::ModalKind::MessageBox;
        if (kind == platform::ModalKind::PopupMenu) {
            platform::CancelMenus(); // Escape until nothing is open
            menuRounds = 0;
            return;
        }
        if (rounds % 3 == 1 && !(box && ending)) {
            hl::PressKey(VK_ESCAPE);
            return;
        }
        // On the way out a question is answered No (nothing saved), else a random button.
        static const int kButtons[] = {IDNO, IDCANCEL, IDOK, IDYES, IDABORT, IDIGNORE};
        int start = box && !ending ? user.Pick(6) : 0;
        for (int i = 0; i < 6; ++i) {
            int id = kButtons[(start + i) % 6];
            if (HWND button = GetDlgItem(window, id); button && IsWindowEnabled(button)) {
                platform::test::ClickDlgItem(window, id);
                return;
            }
        }
        hl::PressKey(VK_RETURN);
    }

    // Closes the program, leaving every dialog and answering No to every question.
    void EndEverything() {
        ending = true;
        RandomUser closer(seed);
        InstallResponders(closer);
        for (int i = 0; i < 3 && app->MainWindow; ++i) {
            hl::HostCommand(SC_CLOSE);
            app->RunUntilIdle();
        }
        platform::ClearModalResponders();
    }

    // The program started again with the font, as the user does after closing it.
    void Restart() {
        app.reset();
        ProgramArguments = {pfb.string()};
        app = std::make_unique<MainApplication>("Tessaril");
        ASSERT_TRUE(app->InitInstance());
        app->RunUntilIdle();
    }

    void Run(uint32_t runSeed, int events) {
        seed = runSeed;
        // Printed first, so that a run the sanitizers stop still names its seed.
        std::fprintf(stderr, "random input seed %u\n", seed);
        std::fflush(stderr);
        SCOPED_TRACE("seed " + std::to_string(seed));
        RandomUser user(seed);
        InstallResponders(user);
        int restarts = 0;
        auto started = std::chrono::steady_clock::now();
        while (user.events < events) {
            if (!app->MainWindow) {
                ++restarts;
                Restart();
                continue;
            }
            user.Act(RECT{0, 0, kScreenW, kScreenH});
            try {
                app->RunUntilIdle();
            } catch (const std::exception& e) {
                FAIL() << "seed " << seed << ": " << e.what();
            }
            if (HasFatalFailure())
                return;
        }
        platform::ClearModalResponders();
        if (app->MainWindow)
            EndEverything();
        EXPECT_EQ(app->MainWindow, nullptr) << "seed " << seed << ": the program did not close";
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        std::fprintf(stderr,
                     "random input seed %u: %d events (%d in dialogs, boxes and menus), %d closes, "
                     "%d restarts, %.1f s\n",
                     seed, user.events, modalRounds, user.closes, restarts, seconds);
        // Whatever was saved, the file is still a font FreeType reads.
        EXPECT_FALSE(ReadOutlines(pfb).empty()) << "seed " << seed;
    }

    uint32_t seed = 0;
    std::string oldCwd;
    int& RoundsOf(HWND window) {
        HANDLE mark = GetProp(window, "RandomUserLoop");
        if (!mark) {
            mark = static_cast<HANDLE>(++loopsSeen % 0xFFFF + 1);
            SetProp(window, "RandomUserLoop", mark);
            loopRounds[mark] = 0;
        }
        return loopRounds[mark];
    }
    unsigned loopsSeen = 0;
    std::map<HANDLE, int> loopRounds;
    int menuRounds = 0;
    int modalRounds = 0;
    bool ending = false;
};

// The seed of the run: TESSARIL_RANDOM_SEED names one, or "random" asks for a new one;
// without it the run is always the same.
uint32_t RunSeed() {
    const char* asked = std::getenv("TESSARIL_RANDOM_SEED");
    if (!asked)
        return 20261228u;
    if (std::string(asked) == "random")
        return std::random_device{}();
    return static_cast<uint32_t>(std::strtoul(asked, nullptr, 10));
}

} // namespace

TEST_F(RandomInput, ThousandsOfRandomEventsLeaveTheProgramWhole) {
    Run(RunSeed(), kEvents);
}

TEST_F(RandomInput, FormerFailuresStayMended) {
    for (uint32_t former : kFormerFailures) {
        Run(former, kReplayEvents);
        if (HasFailure())
            return;
        modalRounds = 0;
        ending = false;
    }
}
