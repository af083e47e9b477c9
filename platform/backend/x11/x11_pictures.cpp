// Pictures on the X11 clipboard. SDL carries the clipboard's text only; the
// pictures are read here on an X connection and an unmapped window of our
// own, so that SDL's event loop never sees the selection's events. XFixes
// tells when the CLIPBOARD selection changes hands; the new owner's targets
// are then asked for without waiting, so that the question "is there a
// picture?" is answered from what arrived, never by a round trip. Only the
// paste itself waits for the owner (a few seconds at most, INCR transfers
// included). libX11 and libXfixes are loaded when the first connection is
// opened, as SDL loads them.
#include "platform/services.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <memory>
#include <poll.h>
#include <time.h>

namespace platform {

namespace {

struct XApi {
    decltype(&XOpenDisplay) OpenDisplay = nullptr;
    decltype(&XCloseDisplay) CloseDisplay = nullptr;
    decltype(&XCreateSimpleWindow) CreateSimpleWindow = nullptr;
    decltype(&XDestroyWindow) DestroyWindow = nullptr;
    decltype(&XInternAtom) InternAtom = nullptr;
    decltype(&XSelectInput) SelectInput = nullptr;
    decltype(&XConvertSelection) ConvertSelection = nullptr;
    decltype(&XGetSelectionOwner) GetSelectionOwner = nullptr;
    decltype(&XPending) Pending = nullptr;
    decltype(&XNextEvent) NextEvent = nullptr;
    decltype(&XGetWindowProperty) GetWindowProperty = nullptr;
    decltype(&XDeleteProperty) DeleteProperty = nullptr;
    decltype(&XFree) Free = nullptr;
    decltype(&XFlush) Flush = nullptr;
    decltype(&XFixesQueryExtension) FixesQueryExtension = nullptr;
    decltype(&XFixesSelectSelectionInput) FixesSelectSelectionInput = nullptr;
};

template <typename F> bool Resolve(void* lib, F& f, const char* name) {
    f = reinterpret_cast<F>(dlsym(lib, name));
    return f != nullptr;
}

// The libraries stay loaded once opened (SDL's X11 driver holds them too).
const XApi* LoadX() {
    static const XApi* api = []() -> const XApi* {
        void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        void* fixes = dlopen("libXfixes.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!x11 || !fixes)
            return nullptr;
        static XApi a;
        bool ok = Resolve(x11, a.OpenDisplay, "XOpenDisplay") &&
                  Resolve(x11, a.CloseDisplay, "XCloseDisplay") &&
                  Resolve(x11, a.CreateSimpleWindow, "XCreateSimpleWindow") &&
                  Resolve(x11, a.DestroyWindow, "XDestroyWindow") &&
                  Resolve(x11, a.InternAtom, "XInternAtom") &&
                  Resolve(x11, a.SelectInput, "XSelectInput") &&
                  Resolve(x11, a.ConvertSelection, "XConvertSelection") &&
                  Resolve(x11, a.GetSelectionOwner, "XGetSelectionOwner") &&
                  Resolve(x11, a.Pending, "XPending") && Resolve(x11, a.NextEvent, "XNextEvent") &&
                  Resolve(x11, a.GetWindowProperty, "XGetWindowProperty") &&
                  Resolve(x11, a.DeleteProperty, "XDeleteProperty") &&
                  Resolve(x11, a.Free, "XFree") && Resolve(x11, a.Flush, "XFlush") &&
                  Resolve(fixes, a.FixesQueryExtension, "XFixesQueryExtension") &&
                  Resolve(fixes, a.FixesSelectSelectionInput, "XFixesSelectSelectionInput");
        return ok ? &a : nullptr;
    }();
    return api;
}

constexpr size_t kMaxPictureBytes = size_t{64} << 20;
constexpr int kFetchTimeoutMs = 3000; // without any answer of the owner

long NowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

class X11Pictures : public HostPictures {
  public:
    X11Pictures(const XApi& x, Display* d) : x_(x), d_(d) {}

    bool Open() {
        int error = 0;
        if (!x_.FixesQueryExtension(d_, &fixesEvent_, &error))
            return false;
        window_ = x_.CreateSimpleWindow(d_, DefaultRootWindow(d_), -10, -10, 1, 1, 0, 0, 0);
        if (!window_)
            return false;
        x_.SelectInput(d_, window_, PropertyChangeMask);
        clipboard_ = Intern("CLIPBOARD");
        targets_ = Intern("TARGETS");
        incr_ = Intern("INCR");
        targetsProperty_ = Intern("TESSARIL_TARGETS");
        pictureProperty_ = Intern("TESSARIL_PICTURE");
        // In order of preference: lossless and read by a library first.
        kinds_[0] = Intern("image/png");
        kinds_[1] = Intern("image/bmp");
        kinds_[2] = Intern("image/tiff");
        x_.FixesSelectSelectionInput(d_, window_, clipboard_,
                                     XFixesSetSelectionOwnerNotifyMask |
                                         XFixesSelectionWindowDestroyNotifyMask |
                                         XFixesSelectionClientCloseNotifyMask);
        // What the clipboard holds already: its owner's targets are asked for now.
        if (x_.GetSelectionOwner(d_, clipboard_) != None)
            AskTargets(CurrentTime);
        x_.Flush(d_);
        return true;
    }

    ~X11Pictures() override {
        if (window_)
            x_.DestroyWindow(d_, window_);
        x_.CloseDisplay(d_);
    }

    uint64_t PictureOffer() override {
        Drain();
        return target_ != None ? offer_ : 0;
    }

    bool FetchPicture(std::string& bytes, std::string& type) override {
        Drain();
        if (target_ == None)
            return false;
        ::Atom target = target_;
        fetch_ = Fetch{};
        fetch_.active = true;
        x_.DeleteProperty(d_, window_, pictureProperty_);
        x_.ConvertSelection(d_, clipboard_, target, pictureProperty_, window_, ownerTime_);
        x_.Flush(d_);
        long last = NowMs();
        size_t got = 0;
        while (!fetch_.done) {
            if (fetch_.data.size() != got) {
                got = fetch_.data.size();
                last = NowMs(); // an INCR transfer that moves on is given more time
            }
            long left = kFetchTimeoutMs - (NowMs() - last);
            if (left <= 0 || !WaitForEvents(static_cast<int>(left)))
                break;
            Drain();
        }
        bool ok = fetch_.done && !fetch_.failed && !fetch_.data.empty();
        if (ok) {
            bytes.swap(fetch_.data);
            type = target == kinds_[0]   ? "image/png"
                   : target == kinds_[1] ? "image/bmp"
                                         : "image/tiff";
        }
        fetch_ = Fetch{};
        return ok;
    }

  private:
    struct Fetch {
        bool active = false, incremental = false, done = false, failed = false;
        std::string data;
    };

    ::Atom Intern(const char* name) { return x_.InternAtom(d_, name, False); }

    void AskTargets(Time when) {
        x_.DeleteProperty(d_, window_, targetsProperty_);
        x_.ConvertSelection(d_, clipboard_, targets_, targetsProperty_, window_, when);
        ownerTime_ = when;
    }

    bool WaitForEvents(int ms) {
        if (x_.Pending(d_) > 0)
            return true;
        pollfd p{ConnectionNumber(d_), POLLIN, 0};
        return poll(&p, 1, ms) > 0;
    }

    // Handles every event that has arrived, without waiting for more.
    void Drain() {
        while (x_.Pending(d_) > 0) {
            XEvent ev;
            x_.NextEvent(d_, &ev);
            Handle(ev);
        }
    }

    void Handle(const XEvent& ev) {
        if (ev.type == fixesEvent_ + XFixesSelectionNotify) {
            const auto& n = reinterpret_cast<const XFixesSelectionNotifyEvent&>(ev);
            if (n.selection != clipboard_)
                return;
            // A new owner (or none): its picture is not known until its targets come.
            target_ = None;
            if (n.subtype == XFixesSetSelectionOwnerNotify && n.owner != None) {
                AskTargets(n.selection_timestamp);
                x_.Flush(d_);
            }
            return;
        }
        if (ev.type == SelectionNotify) {
            const XSelectionEvent& s = ev.xselection;
            if (s.property == targetsProperty_ || (s.target == targets_ && s.property == None))
                ReadTargets(s.property);
            else if (fetch_.active && s.target != targets_)
                StartPicture(s.property);
            return;
        }
        if (ev.type == PropertyNotify && fetch_.active && fetch_.incremental &&
            ev.xproperty.atom == pictureProperty_ && ev.xproperty.state == PropertyNewValue)
            ReadChunk();
    }

    // The whole value of a property of our window (deleted after reading), its type and the
    // size of its items.
    bool ReadProperty(::Atom property, std::string& out, ::Atom& type, int& format) {
        out.clear();
        unsigned char* data = nullptr;
        unsigned long items = 0, after = 0;
        if (x_.GetWindowProperty(d_, window_, property, 0, static_cast<long>(kMaxPictureBytes / 4),
                                 True, AnyPropertyType, &type, &format, &items, &after,
                                 &data) != Success)
            return false;
        bool ok = after == 0;
        if (data && ok) {
            // Items of format 32 are longs in the client's memory.
            size_t itemSize = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
            out.assign(reinterpret_cast<const char*>(data), items * itemSize);
        }
        if (data)
            x_.Free(data);
        return ok;
    }

    void ReadTargets(::Atom property) {
        target_ = None;
        if (property == None)
            return;
        std::string list;
        ::Atom type = None;
        int format = 0;
        if (!ReadProperty(property, list, type, format) || format != 32)
            return;
        size_t n = list.size() / sizeof(long);
        for (const ::Atom kind : kinds_)
            for (size_t i = 0; i < n && target_ == None; ++i) {
                long a = 0;
                std::memcpy(&a, list.data() + i * sizeof(long), sizeof a);
                if (static_cast<::Atom>(a) == kind)
                    target_ = kind;
            }
        if (target_ != None)
            ++offer_;
    }

    void StartPicture(::Atom property) {
        if (property == None) {
            fetch_.done = fetch_.failed = true;
            return;
        }
        ::Atom type = None;
        int format = 0;
        std::string data;
        if (!ReadProperty(property, data, type, format)) {
            fetch_.done = fetch_.failed = true;
            return;
        }
        if (type == incr_) {
            // Deleting the property (done by the read) asks the owner for the first chunk.
            fetch_.incremental = true;
            x_.Flush(d_);
            return;
        }
        fetch_.data = std::move(data);
        fetch_.done = true;
    }

    void ReadChunk() {
        ::Atom type = None;
        int format = 0;
        std::string chunk;
        if (!ReadProperty(pictureProperty_, chunk, type, format)) {
            fetch_.done = fetch_.failed = true;
            return;
        }
        x_.Flush(d_); // the deletion asks for the next chunk
        if (chunk.empty()) {
            fetch_.done = true;
            return;
        }
        if (fetch_.data.size() + chunk.size() > kMaxPictureBytes) {
            fetch_.done = fetch_.failed = true;
            return;
        }
        fetch_.data += chunk;
    }

    const XApi& x_;
    Display* d_;
    Window window_ = 0;
    int fixesEvent_ = 0;
    ::Atom clipboard_ = None, targets_ = None, incr_ = None;
    ::Atom targetsProperty_ = None, pictureProperty_ = None;
    ::Atom kinds_[3] = {None, None, None};
    ::Atom target_ = None; // the picture target the owner offers, or None
    Time ownerTime_ = CurrentTime;
    uint64_t offer_ = 0;
    Fetch fetch_;
};

} // namespace

std::unique_ptr<HostPictures> OpenX11Pictures(const char* display) {
    const XApi* x = LoadX();
    if (!x)
        return nullptr;
    Display* d = x->OpenDisplay(display);
    if (!d)
        return nullptr;
    auto pictures = std::make_unique<X11Pictures>(*x, d);
    if (!pictures->Open())
        return nullptr;
    return pictures;
}

} // namespace platform
