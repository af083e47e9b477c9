// The printers of WIN.INI: the CUPS destinations and the PDF-file device, the
// papers and resolutions a device offers, and each device's remembered set-up.
#include "platform/kernel.h"
#include "platform/printer.h"
#include "platform/printer/print_libraries.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace platform {
namespace {

using printer::Cups;

bool SameText(const std::string& a, const std::string& b) {
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

// The key names of a WIN.INI section.
std::vector<std::string> SectionKeys(const char* section) {
    std::vector<char> buffer(16384);
    // With a null key the call returns the section's key names, each ended by a NUL. For the keys
    // "A" and "BC" the loop reads at offsets 0 and 2 and stops at 5.
    int n = GetProfileString(section, nullptr, "", buffer.data(), static_cast<int>(buffer.size()));
    std::vector<std::string> keys;
    for (int at = 0; at < n;) {
        std::string key(buffer.data() + at);
        if (key.empty()) {
            break;
        }
        at += static_cast<int>(key.size()) + 1;
        keys.push_back(key);
    }
    return keys;
}

// A missing key gives "", and a value longer than 255 bytes is cut.
std::string ProfileValue(const char* section, const char* key) {
    char buffer[256] = "";
    GetProfileString(section, key, "", buffer, sizeof buffer);
    return buffer;
}

struct Destination {
    std::string name;
    bool isDefault = false;
};

// Without libcups the list is empty, just as when CUPS has no queues. Names are copied out, since
// cupsFreeDests releases the originals.
std::vector<Destination> CupsDestinations() {
    std::vector<Destination> list;
    const printer::CupsApi* cups = Cups();
    if (!cups) {
        return list;
    }
    cups_dest_t* dests = nullptr;
    int n = cups->cupsGetDests(&dests);
    for (int i = 0; i < n; ++i) {
        // Instances (queue/instance) share their queue's device; only queues are listed.
        if (dests[i].instance || !dests[i].name) {
            continue;
        }
        std::string name = dests[i].name;
        // WIN.INI keys cannot hold these; such queues cannot be named there.
        if (name.empty() || name.size() > 60 ||
            name.find_first_of("=[]\r\n,;") != std::string::npos) {
            continue;
        }
        list.push_back({name, dests[i].is_default != 0});
    }
    cups->cupsFreeDests(n, dests);
    return list;
}

// Sizes in millimetres, upright. A4 has to stay first because CreateDC falls back to the first
// paper.
const std::vector<PaperSize>& StandardPapers() {
    static const std::vector<PaperSize> papers = {
        {"A4", 210, 297}, {"Letter", 215.9, 279.4}, {"Legal", 215.9, 355.6},      {"A5", 148, 210},
        {"A3", 297, 420}, {"B5", 176, 250},         {"Executive", 184.15, 266.7},
    };
    return papers;
}

// A device's own section; the driver's name keeps it apart from WIN.INI's
// sections of the system ([windows], [devices]).
std::string SettingsSection(const std::string& device) {
    return std::string(kPrinterDriver) + " " + device;
}

} // namespace

// Brings [devices] in line with CUPS, then makes sure [windows] names a default printer. It can be
// run again at any time: entries that are still right are written with the same values.
void InstallPrinters() {
    const std::string ours = std::string(kPrinterDriver) + ",";
    std::vector<Destination> dests = CupsDestinations();
    // Devices of our driver on a CUPS port that CUPS no longer has go; other
    // entries (written by hand) stay.
    for (const std::string& key : SectionKeys("devices")) {
        std::string value = ProfileValue("devices", key.c_str());
        bool cupsEntry = SameText(value, ours + kCupsPort);
        bool listed = std::any_of(dests.begin(), dests.end(),
                                  [&](const Destination& d) { return d.name == key; });
        if (cupsEntry && !listed) {
            // A null value removes the key. The loop runs over a copy of the key names, so
            // removing one does not disturb it. When CUPS cannot be loaded no queue is listed, and
            // all entries on its port go.
            WriteProfileString("devices", key.c_str(), nullptr);
        }
    }
    for (const Destination& d : dests) {
        WriteProfileString("devices", d.name.c_str(), (ours + kCupsPort).c_str());
    }
    WriteProfileString("devices", kPdfDevice, (ours + kPdfPort).c_str());

    // The default stays what the user chose while it names a listed printer.
    std::string current = ProfileValue("windows", "device");
    // The default reads "device,driver,port", so the name ends at the first comma. Without a comma
    // the whole text is taken as the name.
    std::string currentDevice = current.substr(0, current.find(','));
    // Read again because the steps above have added and removed entries; a default whose queue has
    // just gone must not count as valid.
    std::vector<std::string> keys = SectionKeys("devices");
    bool valid = !currentDevice.empty() &&
                 std::any_of(keys.begin(), keys.end(),
                             [&](const std::string& k) { return SameText(k, currentDevice); });
    if (valid) {
        return;
    }
    // With no valid default, the order of choice is CUPS's own default, then its first queue, then
    // the PDF device, which is always listed by now.
    std::string device = kPdfDevice;
    auto chosen =
        std::find_if(dests.begin(), dests.end(), [](const Destination& d) { return d.isDefault; });
    if (chosen != dests.end()) {
        device = chosen->name;
    } else if (!dests.empty()) {
        device = dests.front().name;
    }
    std::string value = ProfileValue("devices", device.c_str());
    WriteProfileString("windows", "device", (device + "," + value).c_str());
}

// Never empty: the standard papers come first, and a CUPS queue adds its own after them. When the
// queue cannot be reached or gives no details, the standard ones are returned alone.
std::vector<PaperSize> PrinterPapers(const std::string& device) {
    std::vector<PaperSize> papers = StandardPapers();
    std::string port = ProfileValue("devices", device.c_str());
    const printer::CupsApi* cups = Cups();
    if (!cups || !SameText(port, std::string(kPrinterDriver) + "," + kCupsPort)) {
        return papers;
    }
    cups_dest_t* dests = nullptr;
    int n = cups->cupsGetDests(&dests);
    for (int i = 0; i < n; ++i) {
        if (dests[i].instance || !dests[i].name || device != dests[i].name) {
            continue;
        }
        cups_dinfo_t* info = cups->cupsCopyDestInfo(CUPS_HTTP_DEFAULT, &dests[i]);
        if (!info) {
            break;
        }
        int count = cups->cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, &dests[i], info,
                                                CUPS_MEDIA_FLAGS_DEFAULT);
        // At most 200 media are looked at, however many the queue reports.
        for (int m = 0; m < count && m < 200; ++m) {
            cups_size_t size{};
            if (!cups->cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, &dests[i], info, m,
                                               CUPS_MEDIA_FLAGS_DEFAULT, &size) ||
                size.width <= 0 || size.length <= 0) {
                continue;
            }
            // The length is bounded by the array, so a name that fills it without a closing NUL is
            // still read correctly.
            std::string name(size.media, strnlen(size.media, sizeof size.media));
            bool known = std::any_of(papers.begin(), papers.end(),
                                     [&](const PaperSize& p) { return SameText(p.name, name); });
            if (!known && !name.empty()) {
                // CUPS gives sizes in hundredths of a millimetre: 21000 becomes 210.
                papers.push_back({name, size.width / 100.0, size.length / 100.0});
            }
        }
        cups->cupsFreeDestInfo(info);
        break;
    }
    cups->cupsFreeDests(n, dests);
    return papers;
}

// Also the list of what ReadPrinterSettings accepts, so a pair missing here cannot be remembered
// for a device.
std::vector<PrinterResolution> PrinterResolutions() {
    return {{150, 150}, {300, 300}, {600, 600}, {1200, 1200}, {600, 300}};
}

PrinterSettings ReadPrinterSettings(const std::string& device) {
    PrinterSettings s;
    std::string section = SettingsSection(device);
    std::string paper = ProfileValue(section.c_str(), "Paper");
    if (!paper.empty()) {
        s.paper = paper; // checked against the device's papers when a DC is made
    }
    s.landscape = GetProfileInt(section.c_str(), "Landscape", 0) != 0;
    int x = GetProfileInt(section.c_str(), "ResolutionX", 300);
    // Y defaults to X, so a section with only ResolutionX=600 means 600 by 600. A pair that is not
    // listed, such as 300 by 600, is ignored and the resolution keeps its initial value.
    int y = GetProfileInt(section.c_str(), "ResolutionY", x);
    for (const PrinterResolution& r : PrinterResolutions()) {
        if (r.x == x && r.y == y) {
            s.resolution = r;
        }
    }
    return s;
}

// Stops at the first write that fails and returns false; the keys written before it keep their new
// values.
bool WritePrinterSettings(const std::string& device, const PrinterSettings& s) {
    std::string name = SettingsSection(device);
    const char* section = name.c_str();
    return WriteProfileString(section, "Paper", s.paper.c_str()) &&
           WriteProfileString(section, "Landscape", s.landscape ? "1" : "0") &&
           WriteProfileString(section, "ResolutionX", std::to_string(s.resolution.x).c_str()) &&
           WriteProfileString(section, "ResolutionY", std::to_string(s.resolution.y).c_str());
}

void test::HideCupsLibrary(bool hidden) {
    printer::HideCups(hidden);
}

} // namespace platform
