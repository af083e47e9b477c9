// overlapstress IN.pfb OUT.pfb DX DY
// Opens IN.pfb with its PFM as the editor does; for every glyph appends a
// copy of its path moved by (DX, DY) font units, removes the overlaps of the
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

#include <cstdio>
#include <cstdlib>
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

// Appends a moved copy of the path (movetos, lines, curves, closepaths)
// before the endchar.
void AppendMovedCopy(EditRecord& record, int dx, int dy) {
    CommandCollection copy;
    for (OutlineCommand* c : record.CommandList) {
        bool path = dynamic_cast<MovetoCommand*>(c) || dynamic_cast<LinetoCommand*>(c) ||
                    dynamic_cast<CurvetoCommand*>(c);
        if (!path)
            continue;
        c->CloneCommand(copy);
        OutlineCommand* m = copy.back();
        MovePoint(m->P0, dx, dy);
        MovePoint(m->P1, dx, dy);
        if (dynamic_cast<CurvetoCommand*>(c)) {
            MovePoint(m->P2, dx, dy);
            MovePoint(m->P3, dx, dy);
        }
        m->SubrChain.ResetBoundedStack();
    }
    size_t at = record.CommandList.size();
    if (at > 0 && record.CommandList.back()->Kind == KIND_ENDCHAR)
        --at;
    record.CommandList.insert(record.CommandList.begin() + at, copy.begin(), copy.end());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: overlapstress IN.pfb OUT.pfb DX DY\n");
        return 2;
    }
    int dx = std::atoi(argv[3]), dy = std::atoi(argv[4]);
    Settings settings;
    settings.RemoveUnusedSubrs = 0;
    settings.MakeAFMFile = 0;
    AppSettings = &settings;
    // No screen: anything that would show runs on the headless backend.
    setenv("TESSARIL_BACKEND", "headless", 1);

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
            FreeCommands(record.CommandList);
            failed = true;
            continue;
        }
        if (!record.IsCompositeFlag) {
            SelectAllCommands(record);
            ConvertSelectedFlexToCurves(record);
            DeselectAllCommands(record);
            AppendMovedCopy(record, dx, dy);
        }
        UndoHistory history(record, font.get());
        std::string why;
        int result = RemoveOverlaps(record, font.get(), history, 0, &why);
        if (result != 0) {
            if (!why.empty()) {
                std::printf("refused %s: %s\n", name.c_str(), why.c_str());
                ++refused;
            }
            FreeCommands(record.CommandList);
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
        FreeCommands(record.CommandList);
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
