// overlapstress [--copies=N] IN.pfb OUT.pfb DX DY
// Opens IN.pfb with its PFM as the editor does; for every glyph appends a
// copy of its path moved by (DX, DY) font units (or N - 1 copies, copy k
// moved by k times (DX, DY)), removes the overlaps of the
// whole character, stores it and saves OUT.pfb and OUT.pfm (no AFM, unused
// subroutines kept). Prints "refused NAME: MESSAGE" for every glyph the
// operation refused; exits 1 when a glyph failed in any other way.
#include "common/settings_record.h"
#include "document/path_editing.h"
#include "document/undo_history.h"
#include "font/charstring_encoder.h"
#include "font/font_files.h"
#include "outline/charstring_reader.h"
#include "outline/curve_command.h"
#include "outline/line_commands.h"
#include "outline/moveto_command.h"
#include "tools/harness/harness.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Report(const std::string& text) {
    std::string t = text;
    for (char& c : t)
        if (c == '\r' || c == '\n')
            c = ' ';
    std::fprintf(stderr, "Tessaril - Message: %s\n", t.c_str());
}

void MovePoint(PointI16& p, int dx, int dy) {
    p.x = Clamp16(p.x + dx);
    p.y = Clamp16(p.y + dy);
}

// Appends `copies - 1` moved copies of the path (movetos, lines, curves,
// closepaths) before the endchar, copy k moved by k times (dx, dy).
void AppendMovedCopies(EditRecord& record, int dx, int dy, int copies) {
    CommandCollection copy;
    for (int k = 1; k < copies; ++k)
        for (OutlineCommand* c : record.CommandList) {
            bool path = dynamic_cast<MovetoCommand*>(c) || dynamic_cast<LinetoCommand*>(c) ||
                        dynamic_cast<CurvetoCommand*>(c);
            if (!path)
                continue;
            c->CloneCommand(copy);
            OutlineCommand* m = copy.back();
            MovePoint(m->P0, k * dx, k * dy);
            MovePoint(m->P1, k * dx, k * dy);
            if (dynamic_cast<CurvetoCommand*>(c)) {
                MovePoint(m->P2, k * dx, k * dy);
                MovePoint(m->P3, k * dx, k * dy);
            }
            m->SubrChain.ResetBoundedStack();
        }
    size_t at = record.CommandList.size();
    if (at > 0 && record.CommandList.back()->Kind == KIND_ENDCHAR)
        --at;
    record.CommandList.AtInsertAll(at, std::move(copy));
}

const char kUsage[] = "usage: overlapstress [--copies=N] IN.pfb OUT.pfb DX DY";

// A whole decimal number of font units; false for anything else.
bool ReadDistance(const char* text, int* value) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno == ERANGE || v < -32767 || v > 32767)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// Exit code when the arguments end the run (0 after --help, 2 when they are wrong), else -1.
int ReadArguments(int argc, char** argv, int* dx, int* dy, int* copies) {
    std::vector<const char*> plain;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::printf("%s\n"
                        "Opens IN.pfb as the editor does; for every glyph appends a copy of its\n"
                        "path moved by (DX, DY), removes the overlaps of the whole character,\n"
                        "stores it and saves OUT.pfb and OUT.pfm (no AFM, subroutines kept).\n"
                        "Prints \"refused NAME: MESSAGE\" for each glyph the operation refused.\n"
                        "  IN.pfb   the font to open, with its PFM beside it\n"
                        "  OUT.pfb  where to save it\n"
                        "  DX DY    the copy's offset in font units, whole numbers\n"
                        "  --copies=N  N - 1 copies (2..64, default 2), copy k moved by\n"
                        "              k times (DX, DY)\n",
                        kUsage);
            return 0;
        }
        if (std::strncmp(arg, "--copies=", 9) == 0) {
            int n = 0;
            if (!ReadDistance(arg + 9, &n) || n < 2 || n > 64) {
                std::fprintf(stderr, "overlapstress: --copies takes 2..64, not '%s'\n", arg + 9);
                return 2;
            }
            *copies = n;
            continue;
        }
        // A negative offset is a number, not an option.
        bool number = arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9';
        if (arg[0] == '-' && arg[1] != '\0' && !number) {
            std::fprintf(stderr, "overlapstress: unknown option %s (see --help)\n", arg);
            return 2;
        }
        plain.push_back(arg);
    }
    if (plain.size() != 4) {
        std::fprintf(stderr, "%s (see --help)\n", kUsage);
        return 2;
    }
    if (!ReadDistance(plain[2], dx) || !ReadDistance(plain[3], dy)) {
        std::fprintf(stderr,
                     "overlapstress: DX and DY must be whole numbers of font units, not "
                     "'%s' '%s'\n",
                     plain[2], plain[3]);
        return 2;
    }
    argv[1] = const_cast<char*>(plain[0]);
    argv[2] = const_cast<char*>(plain[1]);
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    int dx = 0, dy = 0, copies = 2;
    if (int end = ReadArguments(argc, argv, &dx, &dy, &copies); end >= 0)
        return end;
    Settings settings;
    settings.RemoveUnusedSubrs = 0;
    settings.MakeAFMFile = 0;
    AppSettings = &settings;
    // No screen: anything that would show runs on the headless backend, and every question
    // (a save into a folder that is missing asks one) is answered as Enter answers it.
    setenv("TESSARIL_BACKEND", "headless", 1);
    AnswerEveryMessageBox();

    EditRecord fontRecord;
    std::unique_ptr<Type1Font> font = Type1Font::InitFontForFile(fontRecord);
    if (!font->CurrentDictionary)
        font->CurrentDictionary = std::make_unique<FontDictionary>();
    int code = LoadFontFiles(*font, argv[1]);
    if (code != 0) {
        std::fprintf(stderr, "load %d\n", code);
        Report(LoadErrorText(code));
        return 1;
    }
    std::string message;
    if (ParseFont(*font, message) != 0) {
        std::fprintf(stderr, "parse -1\n");
        Report(message);
        return 1;
    }
    std::vector<std::string> names;
    for (int i = 0; i < font->GlyphCount; ++i)
        if (const GlyphProgram* p = font->GlyphAt(i))
            names.push_back(p->ProgramName);

    bool failed = false;
    int refused = 0;
    for (const std::string& name : names) {
        EditRecord record;
        record.CharacterLoaded = 1;
        record.CharacterName = name;
        const GlyphProgram* program = font->FindGlyphProgram(name);
        if (!program)
            continue;
        GlyphProgram source(name, program->Length());
        source.LoadProgramBytes(program->Bytes(), program->Length());
        CharstringReader reader(record, font.get());
        reader.ResetCharstringReader();
        if (reader.ReadCharstring(record.CommandList, source) != 0) {
            std::fprintf(stderr, "read %s failed\n", name.c_str());
            record.CommandList.FreeAll();
            failed = true;
            continue;
        }
        if (!record.IsCompositeFlag) {
            SelectAllCommands(record);
            ConvertSelectedFlexToCurves(record);
            DeselectAllCommands(record);
            AppendMovedCopies(record, dx, dy, copies);
        }
        UndoHistory history(record, font.get());
        std::string why;
        int result = RemoveOverlaps(record, font.get(), history, 0, &why);
        if (result != 0) {
            if (!why.empty()) {
                std::printf("refused %s: %s\n", name.c_str(), why.c_str());
                ++refused;
            }
            record.CommandList.FreeAll();
            continue;
        }
        if (EncodeCommandList(record.CommandList) != 0) {
            std::fprintf(stderr, "encode %s failed\n", name.c_str());
            failed = true;
        } else {
            GlyphProgram stored(name, Encoder.EncodedCount);
            Encoder.StoreEncoded(stored);
            if (font->StoreGlyph(name, stored, true) != 0) {
                std::fprintf(stderr, "store %s failed\n", name.c_str());
                failed = true;
            }
        }
        record.CommandList.FreeAll();
    }
    std::vector<std::string> messages;
    code = WriteFontFiles(*font, argv[2], argv[2], messages);
    for (const std::string& m : messages)
        Report(m);
    if (code != 0) {
        std::fprintf(stderr, "save %d\n", code);
        failed = true;
    }
    std::fprintf(stderr, "%zu glyphs, %d refused\n", names.size(), refused);
    AppSettings = nullptr;
    return failed ? 1 : 0;
}
