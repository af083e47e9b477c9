// The clipboard: registered formats, data handed over as global blocks (or a
// bitmap for CF_BITMAP) that the clipboard then owns, and the bridge to the
// desktop's clipboard. The desktop's text is offered as "ADOBE AI3" when it
// looks like Illustrator path text, and the program's own "ADOBE AI3" text is
// given to the desktop when the clipboard is closed; a picture the desktop
// offers is CF_BITMAP, read when the program asks for it. A new text or
// picture copied elsewhere empties the clipboard, as another program's copy
// would.
#include "platform/backend/headless.h"
#include "platform/gdi.h"
#include "platform/kernel.h"
#include "platform/services.h"
#include "platform/services/clipboard_text.h"

#include "platform/backend/sdl/sdl_api.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace platform {
namespace {

constexpr UINT kFirstRegistered = 0xC000;
constexpr const char* kAiFormatName = "ADOBE AI3";
constexpr size_t kMaxHostText = 1u << 22; // longer desktop texts are not Illustrator clips

struct Entry {
    UINT format = 0;
    HANDLE data = 0;
    bool fromHost = false; // a block made from the desktop's text
};

struct Clipboard {
    bool open = false;
    HWND openBy = 0;
    bool heldByOther = false;
    HWND owner = 0;
    std::vector<Entry> entries;
    std::vector<std::string> names; // registered formats from 0xC000
    bool aiSetWhileOpen = false;
    std::string hostSeen; // the desktop's text when we last looked (or set it)
    bool hostSeenValid = false;
    bool hostIgnored = false; // that text predates the program's own EmptyClipboard
    bool hostIsAi = false;    // that text looks like Illustrator text (judged once per text)
    HostClipboard* host = nullptr;
    bool hostOverride = false;
    HostPictures* pictures = nullptr;
    uint64_t pictureSeen = 0;    // the desktop's picture offer when we last looked
    bool pictureIgnored = false; // that offer predates the program's own EmptyClipboard
    bool pictureFailed = false;  // that offer could not be read
};

Clipboard& Clip() {
    static auto* clip = new Clipboard; // outlives static teardown of the windows
    return *clip;
}

class HeadlessHost : public HostClipboard {
  public:
    bool HasText() override { return has_; }
    std::string GetText() override { return text_; }
    void SetText(const std::string& text) override {
        text_ = text;
        has_ = true;
    }

  private:
    std::string text_;
    bool has_ = false;
};

class SdlHost : public HostClipboard {
  public:
    bool HasText() override { return Sdl().HasClipboardText() == SDL_TRUE; }
    std::string GetText() override {
        char* text = Sdl().GetClipboardText();
        std::string result = text ? text : "";
        Sdl().free(text);
        return result;
    }
    void SetText(const std::string& text) override { Sdl().SetClipboardText(text.c_str()); }
};

HostClipboard* Host() {
    Clipboard& c = Clip();
    if (c.hostOverride)
        return c.host;
    if (HeadlessBackendActive())
        return &HeadlessHostClipboard();
    static SdlHost sdl;
    if (SdlLoaded() && Sdl().WasInit(SDL_INIT_VIDEO))
        return &sdl;
    return nullptr;
}

UINT AiFormat() {
    return RegisterClipboardFormat(kAiFormatName);
}

void FreeData(UINT format, HANDLE data) {
    if (!data)
        return;
    if (format == CF_BITMAP)
        DeleteObject(data);
    else
        GlobalFree(data);
}

void FreeAll(Clipboard& c) {
    for (const Entry& e : c.entries)
        FreeData(e.format, e.data);
    c.entries.clear();
}

Entry* FindEntry(Clipboard& c, UINT format) {
    for (Entry& e : c.entries)
        if (e.format == format)
            return &e;
    return nullptr;
}

// Looks at the desktop's clipboard: a text that changed since we last saw it was copied by
// another program and replaces everything the clipboard held.
void SyncWithHost() {
    Clipboard& c = Clip();
    HostClipboard* host = Host();
    if (!host || c.open)
        return;
    if (!host->HasText())
        return;
    std::string text = host->GetText();
    if (c.hostSeenValid && text == c.hostSeen)
        return;
    bool first = !c.hostSeenValid;
    c.hostSeen = text;
    c.hostSeenValid = true;
    c.hostIgnored = false;
    c.hostIsAi = text.size() <= kMaxHostText && LooksLikeIllustratorText(text);
    if (!first) {
        FreeAll(c);
        c.owner = 0;
    }
}

// Looks at the desktop's picture: a new offer replaces everything the clipboard held.
void SyncPictures() {
    Clipboard& c = Clip();
    if (!c.pictures || c.open)
        return;
    uint64_t offer = c.pictures->PictureOffer();
    if (offer == c.pictureSeen)
        return;
    c.pictureSeen = offer;
    c.pictureIgnored = false;
    c.pictureFailed = false;
    if (offer) {
        FreeAll(c);
        c.owner = 0;
    }
}

bool HostOffersPicture() {
    Clipboard& c = Clip();
    return c.pictures && c.pictureSeen && !c.pictureIgnored && !c.pictureFailed;
}

// The desktop's picture as a bitmap the clipboard holds from now on; 0 when it cannot be had
// (the offer then counts as none).
HBITMAP TakeHostPicture() {
    Clipboard& c = Clip();
    std::string bytes, type, why = "its owner did not hand it over";
    HBITMAP bitmap = 0;
    if (c.pictures->FetchPicture(bytes, type))
        bitmap = PictureToBitmap(bytes, type, &why);
    if (!bitmap) {
        std::fprintf(stderr, "tessaril: the picture on the clipboard cannot be read: %s\n",
                     why.c_str());
        c.pictureFailed = true;
        return 0;
    }
    c.entries.push_back({CF_BITMAP, bitmap, true});
    return bitmap;
}

bool HostOffersAi() {
    Clipboard& c = Clip();
    return Host() && c.hostSeenValid && !c.hostIgnored && c.hostIsAi;
}

HGLOBAL BlockFromBytes(const std::string& bytes) {
    HGLOBAL block =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<DWORD>(bytes.size() + 1));
    if (!block)
        return 0;
    char* p = static_cast<char*>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return 0;
    }
    std::memcpy(p, bytes.data(), bytes.size());
    p[bytes.size()] = '\0';
    GlobalUnlock(block);
    return block;
}

// The text of a block up to its terminator or its end.
std::string BlockText(HGLOBAL block) {
    DWORD size = GlobalSize(block);
    const char* p = static_cast<const char*>(GlobalLock(block));
    if (!p)
        return {};
    std::string text(p, strnlen(p, size));
    GlobalUnlock(block);
    return text;
}

// Illustrator text is read line by line up to each CR: a desktop text with bare LF line ends
// gets CR LF.
std::string WindowsLineEnds(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            out += '\r';
        out += text[i];
    }
    return out;
}

bool IsNumber(const std::string& word) {
    if (word.empty())
        return false;
    size_t i = (word[0] == '-' || word[0] == '+') ? 1 : 0;
    bool digit = false, dot = false;
    for (; i < word.size(); ++i) {
        char ch = word[i];
        if (ch >= '0' && ch <= '9')
            digit = true;
        else if (ch == '.' && !dot)
            dot = true;
        else
            return false;
    }
    return digit;
}

} // namespace

HostClipboard& HeadlessHostClipboard() {
    static HeadlessHost host;
    return host;
}

void SetHostPictures(HostPictures* pictures) {
    Clipboard& c = Clip();
    c.pictures = pictures;
    c.pictureSeen = 0;
    c.pictureIgnored = false;
    c.pictureFailed = false;
}

void SetHostClipboard(HostClipboard* host) {
    Clipboard& c = Clip();
    c.host = host;
    c.hostOverride = host != nullptr;
    c.hostSeenValid = false;
}

bool LooksLikeIllustratorText(const std::string& text) {
    bool header = false, creator = false, moveto = false, pathOp = false;
    bool firstLine = true;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos)
            continue;
        line = line.substr(start);
        if (firstLine) {
            firstLine = false;
            header = line.rfind("%!PS-Adobe", 0) == 0;
            if (!header)
                return false;
            continue;
        }
        if (line.rfind("%%Creator", 0) == 0 || line.rfind("%%AI", 0) == 0) {
            creator = true;
            continue;
        }
        if (line[0] == '%')
            continue;
        std::vector<std::string> words;
        size_t w = 0;
        while (w < line.size() && words.size() < 9) {
            size_t s = line.find_first_not_of(" \t", w);
            if (s == std::string::npos)
                break;
            size_t e = line.find_first_of(" \t", s);
            if (e == std::string::npos)
                e = line.size();
            words.push_back(line.substr(s, e - s));
            w = e;
        }
        if (words.empty())
            continue;
        const std::string& op = words.back();
        size_t operands = words.size() - 1;
        bool numeric = std::all_of(words.begin(), words.end() - 1, IsNumber);
        if (!numeric)
            continue;
        if (op == "m" && operands == 2)
            moveto = true;
        else if (((op == "l" || op == "L") && operands == 2) ||
                 ((op == "c" || op == "C") && operands == 6) ||
                 ((op == "v" || op == "V" || op == "y" || op == "Y") && operands == 4) ||
                 (operands == 0 && op.size() == 1 && std::strchr("fFsSbBnNhH", op[0])))
            pathOp = true;
        if (header && creator && moveto && pathOp)
            return true;
    }
    return header && creator && moveto && pathOp;
}

void InjectClipboardData(UINT format, const std::string& bytes) {
    Clipboard& c = Clip();
    FreeAll(c);
    c.owner = 0;
    c.hostIgnored = true;
    HGLOBAL block = BlockFromBytes(bytes);
    if (block)
        c.entries.push_back({format, block, false});
}

void InjectClipboardBitmap(HBITMAP bitmap) {
    Clipboard& c = Clip();
    FreeAll(c);
    c.owner = 0;
    c.hostIgnored = true;
    if (bitmap)
        c.entries.push_back({CF_BITMAP, bitmap, false});
}

void HoldClipboardByOtherProgram(bool hold) {
    Clip().heldByOther = hold;
}

} // namespace platform

using namespace platform;

BOOL OpenClipboard(HWND hwnd) {
    Clipboard& c = Clip();
    if (c.heldByOther)
        return FALSE;
    if (c.open)
        return c.openBy == hwnd ? TRUE : FALSE;
    SyncWithHost();
    SyncPictures();
    c.open = true;
    c.openBy = hwnd;
    c.aiSetWhileOpen = false;
    return TRUE;
}

BOOL CloseClipboard() {
    Clipboard& c = Clip();
    if (!c.open)
        return FALSE;
    c.open = false;
    if (c.aiSetWhileOpen) {
        c.aiSetWhileOpen = false;
        Entry* e = FindEntry(c, AiFormat());
        HostClipboard* host = Host();
        if (e && host) {
            std::string text = Cp1252ToUtf8(BlockText(e->data));
            host->SetText(text);
            c.hostSeen = text;
            c.hostSeenValid = true;
            c.hostIgnored = true; // the same text comes back from the entry itself
            c.hostIsAi = false;
        }
    }
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& c = Clip();
    if (!c.open)
        return FALSE;
    FreeAll(c);
    c.owner = c.openBy;
    c.hostIgnored = true;
    c.pictureIgnored = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    Clipboard& c = Clip();
    if (!c.open || !data || !format)
        return 0;
    if (format == CF_BITMAP && GetObjectType(data) != OBJ_BITMAP)
        return 0;
    if (format != CF_BITMAP && GlobalSize(data) == 0)
        return 0;
    // One handle under two formats would be freed twice.
    for (const Entry& e : c.entries)
        if (e.data == data && e.format != format)
            return 0;
    if (Entry* e = FindEntry(c, format)) {
        if (e->data != data)
            FreeData(format, e->data);
        e->data = data;
        e->fromHost = false;
    } else {
        c.entries.push_back({format, data, false});
    }
    if (format == AiFormat())
        c.aiSetWhileOpen = true;
    return data;
}

HANDLE GetClipboardData(UINT format) {
    Clipboard& c = Clip();
    if (!c.open)
        return 0;
    if (Entry* e = FindEntry(c, format)) {
        // A block the program freed behind the clipboard's back is gone, not handed out.
        bool alive =
            format == CF_BITMAP ? GetObjectType(e->data) == OBJ_BITMAP : GlobalSize(e->data) != 0;
        if (alive)
            return e->data;
        c.entries.erase(c.entries.begin() + (e - c.entries.data()));
        return 0;
    }
    if (format == CF_BITMAP && HostOffersPicture())
        return TakeHostPicture();
    if (format == AiFormat() && HostOffersAi()) {
        HGLOBAL block = BlockFromBytes(WindowsLineEnds(Utf8ToCp1252(c.hostSeen)));
        if (!block)
            return 0;
        c.entries.push_back({format, block, true});
        return block;
    }
    return 0;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& c = Clip();
    SyncWithHost();
    SyncPictures();
    if (FindEntry(c, format))
        return TRUE;
    if (format == CF_BITMAP && HostOffersPicture())
        return TRUE;
    return (format == AiFormat() && HostOffersAi()) ? TRUE : FALSE;
}

UINT RegisterClipboardFormat(const char* name) {
    if (!name || !*name)
        return 0;
    Clipboard& c = Clip();
    for (size_t i = 0; i < c.names.size(); ++i)
        if (strcasecmp(c.names[i].c_str(), name) == 0)
            return kFirstRegistered + static_cast<UINT>(i);
    if (c.names.size() >= 0x3FFF)
        return 0;
    c.names.push_back(name);
    return kFirstRegistered + static_cast<UINT>(c.names.size() - 1);
}

int GetClipboardFormatName(UINT format, char* buffer, int maxCount) {
    Clipboard& c = Clip();
    if (format < kFirstRegistered || format - kFirstRegistered >= c.names.size() || !buffer ||
        maxCount <= 0)
        return 0;
    const std::string& name = c.names[format - kFirstRegistered];
    size_t n = std::min(name.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(buffer, name.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

namespace {
std::vector<UINT> PresentFormats() {
    Clipboard& c = Clip();
    std::vector<UINT> formats;
    for (const Entry& e : c.entries)
        formats.push_back(e.format);
    if (!FindEntry(c, AiFormat()) && HostOffersAi())
        formats.push_back(AiFormat());
    if (!FindEntry(c, CF_BITMAP) && HostOffersPicture())
        formats.push_back(CF_BITMAP);
    return formats;
}
} // namespace

UINT EnumClipboardFormats(UINT format) {
    if (!Clip().open)
        return 0;
    std::vector<UINT> formats = PresentFormats();
    if (format == 0)
        return formats.empty() ? 0 : formats.front();
    auto it = std::find(formats.begin(), formats.end(), format);
    if (it == formats.end() || it + 1 == formats.end())
        return 0;
    return *(it + 1);
}

int CountClipboardFormats() {
    SyncWithHost();
    SyncPictures();
    return static_cast<int>(PresentFormats().size());
}

HWND GetClipboardOwner() {
    return Clip().owner;
}

HWND GetOpenClipboardWindow() {
    return Clip().open ? Clip().openBy : 0;
}
