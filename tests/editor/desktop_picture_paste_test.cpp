// A picture copied in another program on the X11 desktop pasted behind the
// character with Edit > Paste: a stand-in selection owner (a small X client
// in a child process) offers a PNG on the CLIPBOARD selection of an X server
// of the test's own, whole or in INCR chunks as large transfers come. Skipped
// when no X server can be had.
#include "exchange/background_layer.h"
#include "platform/services.h"
#include "tests/editor/char_window_fixture.h"
#include "tests/exchange/picture_test_support.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <png.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// An X server for the test: Xvfb on a display number of its own.
class TestXServer {
  public:
    TestXServer() {
        for (int n = 300 + getpid() % 400, tries = 0; tries < 20; ++n, ++tries) {
            if (access(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), F_OK) == 0)
                continue;
            name_ = ":" + std::to_string(n);
            pid_ = fork();
            if (pid_ == 0) {
                execlp("Xvfb", "Xvfb", name_.c_str(), "-screen", "0", "320x240x24", "-nolisten",
                       "tcp", static_cast<char*>(nullptr));
                _exit(127);
            }
            for (int wait = 0; wait < 100; ++wait) {
                if (Display* d = XOpenDisplay(name_.c_str())) {
                    XCloseDisplay(d);
                    return;
                }
                int status = 0;
                if (waitpid(pid_, &status, WNOHANG) == pid_) {
                    pid_ = -1;
                    break; // it did not start (no Xvfb, or the number was taken)
                }
                usleep(50000);
            }
            Stop();
        }
        name_.clear();
    }
    ~TestXServer() { Stop(); }
    const std::string& Name() const { return name_; }

  private:
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    std::string name_;
    pid_t pid_ = -1;
};

// A PNG of w x h pixels with alpha, made by libpng from RGBA bytes.
std::string Png(int w, int h, const std::vector<uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(w);
    image.height = static_cast<png_uint_32>(h);
    image.format = PNG_FORMAT_RGBA;
    size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return {};
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

// The other program: owns CLIPBOARD and hands out `png` as image/png (in chunks of `chunk`
// bytes by INCR when chunk > 0) until it loses the selection or is ended.
[[noreturn]] void ServeSelection(const std::string& display, const std::string& png, size_t chunk) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d)
        _exit(2);
    Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    Atom targets = XInternAtom(d, "TARGETS", False);
    Atom incr = XInternAtom(d, "INCR", False);
    Atom pngType = XInternAtom(d, "image/png", False);
    XSetSelectionOwner(d, clipboard, w, CurrentTime);
    XFlush(d);
    Window sending = 0; // the requestor of an INCR transfer under way
    Atom sendingProperty = None;
    size_t sent = 0;
    for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type == SelectionClear)
            _exit(0);
        if (ev.type == PropertyNotify && ev.xproperty.window == sending &&
            ev.xproperty.atom == sendingProperty && ev.xproperty.state == PropertyDelete) {
            size_t n = std::min(chunk, png.size() - sent);
            XChangeProperty(d, sending, sendingProperty, pngType, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(png.data() + sent),
                            static_cast<int>(n));
            sent += n;
            if (n == 0)
                sending = 0;
            XFlush(d);
            continue;
        }
        if (ev.type != SelectionRequest)
            continue;
        XSelectionRequestEvent& r = ev.xselectionrequest;
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.time = r.time;
        reply.property = r.property;
        if (r.target == targets) {
            long list[2] = {static_cast<long>(targets), static_cast<long>(pngType)};
            XChangeProperty(d, r.requestor, r.property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(list), 2);
        } else if (r.target == pngType && chunk == 0) {
            XChangeProperty(d, r.requestor, r.property, pngType, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(png.data()),
                            static_cast<int>(png.size()));
        } else if (r.target == pngType) {
            long size = static_cast<long>(png.size());
            XSelectInput(d, r.requestor, PropertyChangeMask);
            XChangeProperty(d, r.requestor, r.property, incr, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(&size), 1);
            sending = r.requestor;
            sendingProperty = r.property;
            sent = 0;
        } else {
            reply.property = None;
        }
        XSendEvent(d, r.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
        XFlush(d);
    }
}

class DesktopPicturePaste : public CharWindowRun {
  protected:
    void SetUp() override {
        if (server.Name().empty())
            GTEST_SKIP() << "no X server (Xvfb) can be started here";
        CharWindowRun::SetUp();
        pictures = platform::OpenX11Pictures(server.Name().c_str());
        ASSERT_NE(pictures, nullptr);
        platform::SetHostPictures(pictures.get());
    }
    void TearDown() override {
        if (owner > 0) {
            kill(owner, SIGKILL);
            waitpid(owner, nullptr, 0);
        }
        platform::SetHostPictures(nullptr);
        pictures.reset();
        if (!server.Name().empty())
            CharWindowRun::TearDown();
    }
    // Another program copies the picture; the clipboard knows of it shortly.
    void Copy(const std::string& png, size_t chunk) {
        if (owner > 0) {
            kill(owner, SIGKILL);
            waitpid(owner, nullptr, 0);
        }
        owner = fork();
        if (owner == 0)
            ServeSelection(server.Name(), png, chunk);
        uint64_t before = pictures->PictureOffer();
        for (int i = 0;
             i < 200 && (pictures->PictureOffer() == before || pictures->PictureOffer() == 0); ++i)
            usleep(10000);
    }
    BackgroundLayer& Layer() { return *window->View->Layer; }

    TestXServer server;
    std::unique_ptr<platform::HostPictures> pictures;
    pid_t owner = -1;
};

// w x h pixels: a red left third, a white middle third with a grey bar, and a transparent
// right third (on the desktop's paper, white).
std::vector<uint8_t> ThreeThirds(int w, int h) {
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(size_t(y) * w + x) * 4];
            bool grey = y >= h / 2 && y < h / 2 + 4;
            if (x < w / 3)
                p[0] = 255, p[1] = 0, p[2] = 0, p[3] = 255;
            else if (x < 2 * w / 3)
                p[0] = p[1] = p[2] = grey ? 128 : 255, p[3] = 255;
            else
                p[0] = p[1] = p[2] = 0, p[3] = 0;
        }
    return rgba;
}

TEST_F(DesktopPicturePaste, APngOnTheDesktopClipboardBecomesTheBackgroundBitmap) {
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    Copy(Png(60, 40, ThreeThirds(60, 40)), 0);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    SendMessage(window->Handle(), UM_REFRESH, 0, 0);
    Keys({VK_SHIFT}, VK_INSERT); // Edit > Paste
    ASSERT_TRUE(Layer().HasBitmap);
    EXPECT_FALSE(Layer().BitmapFromFile);
    const tessaril_test::Picture shown = tessaril_test::LayerPicture(Layer());
    ASSERT_EQ(shown.width, 60);
    ASSERT_EQ(shown.height, 40);
    // Colour and grey become ink; white and transparent stay paper; the top line stays on top.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            bool ink = x < 20 || (x < 40 && y >= 20 && y < 24);
            ASSERT_EQ(shown.At(x, y), ink) << x << "," << y;
        }

    // A larger picture, sent in chunks, replaces it at the next paste.
    Copy(Png(300, 200, ThreeThirds(300, 200)), 4000);
    ASSERT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    SendMessage(window->Handle(), UM_REFRESH, 0, 0);
    Keys({VK_SHIFT}, VK_INSERT);
    const tessaril_test::Picture larger = tessaril_test::LayerPicture(Layer());
    EXPECT_EQ(Layer().BitmapWidth * 200, Layer().BitmapHeight * 300) << "reduced, if at all, "
                                                                        "in proportion";
    ASSERT_GT(larger.width, 0);
    EXPECT_TRUE(larger.At(larger.width / 6, larger.height / 4));
    EXPECT_FALSE(larger.At(larger.width * 5 / 6, larger.height / 4));
}

TEST_F(DesktopPicturePaste, WhenTheOwnerOffersNoPictureNothingIsPasted) {
    Copy(std::string("not a PNG at all"), 0);
    // The owner offers image/png, but what it hands over cannot be read: the paste changes
    // nothing and the clipboard no longer claims a bitmap.
    SendMessage(window->Handle(), UM_REFRESH, 0, 0);
    Keys({VK_SHIFT}, VK_INSERT);
    EXPECT_FALSE(Layer().HasBitmap);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
    kill(owner, SIGKILL);
    waitpid(owner, nullptr, 0);
    owner = -1;
    for (int i = 0; i < 50; ++i)
        usleep(10000);
    EXPECT_EQ(pictures->PictureOffer(), 0u) << "the owner is gone";
}

} // namespace
