// A fresh headless window system per test and a window class that records
// the messages it receives.
#pragma once

#include "platform/backend/headless.h"
#include "platform/user.h"
#include "platform/user/modal.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace user_test {

// Window procedures append each message to one log shared by the whole process, then offer it to a
// hook, and pass it to the default procedure if the hook does not take it. The fixture starts each
// test with a new headless backend, an empty log and no hook, and registers one class without
// double clicks and one with them. Tests create windows through its helpers, run the queue and
// filter the log by message and window.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// Every message a "Recorder" window gets, in order; a test may hook one message.
inline std::vector<Seen>& Log() {
    static std::vector<Seen> log;
    return log;
}
// A hook that returns true ends the handling, and the value it stored through the last pointer
// becomes the result of the message. False lets the default procedure run.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Hook() {
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> hook;
    return hook;
}

inline LRESULT RecorderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Logged before it is handled, so messages sent during the handling stand after the one that
    // caused them.
    Log().push_back(Seen{h, m, w, l});
    LRESULT r = 0;
    if (Hook() && Hook()(h, m, w, l, &r))
        return r;
    return DefWindowProc(h, m, w, l);
}

inline LRESULT MdiChildRecorderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Log().push_back(Seen{h, m, w, l});
    LRESULT r = 0;
    if (Hook() && Hook()(h, m, w, l, &r))
        return r;
    return DefMDIChildProc(h, m, w, l);
}

class UserTest : public testing::Test {
  protected:
    void SetUp() override {
        platform::UseHeadlessBackend(800, 600);
        Log().clear();
        Hook() = nullptr;
        Register("Recorder", 0);
        Register("Clicker", CS_DBLCLKS);
    }
    void TearDown() override {
        // Hooks capture locals of the test body by reference, and those are gone by now. The hook
        // is removed before the backend is replaced so that no late message can call it.
        Hook() = nullptr;
        platform::UseHeadlessBackend(800, 600);
    }
    void Register(const char* name, UINT style, WNDPROC proc = RecorderProc) {
        WNDCLASS wc;
        wc.style = style;
        wc.lpfnWndProc = proc;
        wc.lpszClassName = name;
        ASSERT_NE(RegisterClass(&wc), 0);
    }
    HWND Top(int x, int y, int w, int h, DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE,
             const char* cls = "Recorder") {
        return CreateWindow(cls, "top", style, x, y, w, h, 0, 0, 0, nullptr);
    }
    HWND Child(HWND parent, int id, int x, int y, int w, int h, DWORD extra = 0,
               const char* cls = "Recorder") {
        // For a child window the menu argument carries the control id.
        return CreateWindow(cls, "", WS_CHILD | WS_VISIBLE | extra, x, y, w, h, parent,
                            static_cast<HMENU>(id), 0, nullptr);
    }
    // Messages of one kind the log holds, in order.
    static std::vector<Seen> Of(UINT msg, HWND h = 0) {
        std::vector<Seen> out;
        for (const Seen& s : Log())
            if (s.msg == msg && (!h || s.hwnd == h))
                out.push_back(s);
        return out;
    }
};

} // namespace user_test
