#include "kerning/kern_table_files.h"

#include "common/text_routines.h"
#include "font/afm_file.h"
#include "font/file_io.h"
#include "font/krn_file.h"
#include "font/pfb_parser.h"
#include "font/type1_font.h"
#include "kerning/kern_pair_merge.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cctype>
#include <memory>

namespace {

constexpr const char* MessageCaption = "Tessaril - Message";
constexpr const char* ErrorCaption = "Tessaril - Error ";

void Tell(HWND owner, UINT id, const char* caption) {
    BWCCMessageBox(owner, LoadText(id).c_str(), caption, MB_OK | MB_ICONEXCLAMATION);
}

// The extension without the dot, in capitals; empty when there is none.
std::string UpperExtension(const std::string& path) {
    size_t slash = path.rfind('/');
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return ext;
}

EditRecord& WriterRecord(Type1Font& font) {
    return font.PrimaryRecord ? *font.PrimaryRecord : *font.ActiveRecord;
}

} // namespace

UINT SniffKernFile(const std::string& path, KernFileKind& kind) {
    std::string ext = UpperExtension(path);
    kind = KernFileKind::Text;
    if (ext == "KRN" || ext == "AFM")
        return 0;
    if (ext == "PFM") {
        kind = KernFileKind::Pfm;
        return 0;
    }
    if (!FileExists(path))
        return IDS_KERN_FILE_NOT_FOUND;
    std::vector<uint8_t> head;
    if (FileSizeOf(path) < 4 || ReadFileBytes(path, 16u << 20, head) != FILE_OK || head.size() < 4)
        return IDS_KERN_FILE_UNREADABLE;
    if (head[0] == 0 && head[1] == 1)
        kind = KernFileKind::Pfm;
    return 0;
}

int LoadKernFile(Type1Font& font, const std::string& path, HWND owner) {
    KernFileKind kind = KernFileKind::Text;
    if (UINT message = SniffKernFile(path, kind)) {
        Tell(owner, message, MessageCaption);
        return -1;
    }
    std::unique_ptr<AfmKernReader> reader = kind == KernFileKind::Pfm
                                                ? std::make_unique<PfmKernReader>()
                                                : std::make_unique<AfmKernReader>();
    KernPairList read;
    int result = reader->OpenKernSource(path);
    if (result == 0) {
        result = reader->ReadKernPairs(read, *font.FontEncoding);
        reader->CloseKernSource();
    }
    // Pairs of names this font has no code for cannot be kept: the user
    // hears how many pairs came and how many names were left out (also when
    // none came, which is no damage of the file).
    auto tellLeftOut = [&](int loaded) {
        std::string text = NumberedText(IDS_KERN_NAMES_WITHOUT_CODE,
                                        {loaded, reader->PairLines(), reader->UnencodedNames()});
        BWCCMessageBox(owner, text.c_str(), MessageCaption, MB_OK | MB_ICONINFORMATION);
    };
    if (result != 0 || read.PairCount() == 0) {
        if (reader->UnencodedNames() > 0)
            tellLeftOut(0);
        else
            Tell(owner, IDS_KERN_FILE_DAMAGED, ErrorCaption);
        return -1;
    }
    int dropped = MergeKernPairs(*font.KernPairs, read, *font.FontEncoding);
    font.FontModified = 1;
    if (reader->UnencodedNames() > 0) {
        // Loaded: the pairs the font holds now (those it had already
        // included), not those the merge refused or had no room for.
        int valid = 0;
        for (int i = 1; i <= read.PairCount(); ++i)
            valid += !read.PairAt(i).IsInvalidPair(*font.FontEncoding);
        tellLeftOut(valid - dropped);
    }
    // A file that filled the reading list may have held more pairs still.
    if (dropped > 0 || read.PairCount() >= MAX_KERN_PAIRS)
        Tell(owner, IDS_KERN_LIST_FULL, MessageCaption);
    return 0;
}

int SaveKernTableFile(Type1Font& font, const std::string& path, const KernPairList& list, bool all,
                      HWND owner) {
    if (list.PairCount() == 0)
        return -1;
    KrnWriter writer(WriterRecord(font));
    bool opened = writer.OpenMetricsFile(path) == 0;
    if (opened && FileExists(writer.TargetPath()) &&
        BWCCMessageBox(owner, LoadText(IDS_KERN_FILE_EXISTS).c_str(), MessageCaption,
                       MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return -1;
    if (opened) {
        writer.WriteMetricsHeader(*font.CurrentDictionary);
        writer.WriteKernTable(list, all);
    }
    if (!opened || writer.CloseMetricsFile() != 0) {
        Tell(owner, IDS_KERN_FILE_NOT_SAVED, ErrorCaption);
        return -1;
    }
    return 0;
}
