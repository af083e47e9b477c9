// Reading hand-built charstrings into command lists and describing the
// outline a list stands for, for the command and reader tests.
#pragma once

#include "common/edit_record.h"
#include "font/charstring_encoder.h"
#include "font/type1_font.h"
#include "outline/charstring_reader.h"
#include "outline/endchar_commands.h"
#include "outline/flex_command.h"
#include "outline/outline_command.h"
#include "tests/font/charstring_builder.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tessaril_test {

// The geometry a command list stands for: one line per command that
// draws, hints or sets metrics, in absolute font units. Zero-length lines,
// which write nothing, and guides are left out.
inline void DescribeInto(const CommandCollection& list, std::vector<std::string>& out) {
    auto pt = [](PointI16 p) { return std::to_string(p.x) + "," + std::to_string(p.y); };
    for (OutlineCommand* c : list) {
        int k = c->Kind & 0xFF;
        std::string s;
        if (c->Name == "hsbw" || c->Name == "sbw") {
            s = c->Name + " " + pt(c->P0) + " " + pt(c->P1);
        } else if (k == KIND_HSTEM || (k == KIND_VSTEM && c->Name == "vstem")) {
            s = c->Name + " " + pt(c->P0) + " " + pt(c->P1);
        } else if (IsMovetoKind(k)) {
            s = "move " + pt(c->P1);
        } else if (k >= 5 && k <= 7) {
            if (c->P0.x == c->P1.x && c->P0.y == c->P1.y)
                continue;
            s = "line " + pt(c->P0) + " " + pt(c->P1);
        } else if (k == KIND_CLOSEPATH) {
            s = "close " + pt(c->P0) + " " + pt(c->P1);
        } else if (IsCurveKind(k)) {
            s = "curve " + pt(c->P0) + " " + pt(c->P1) + " " + pt(c->P2) + " " + pt(c->P3);
        } else if (IsFlexKind(k)) {
            PointI16 p[8];
            c->GetAllPoints(p);
            s = c->Name;
            for (PointI16 q : p)
                s += " " + pt(q);
        } else if (k == KIND_ENDCHAR) {
            s = "endchar";
        } else if (k == KIND_SEAC) {
            auto* seac = static_cast<SeacCommand*>(c);
            s = "seac " + seac->BaseName + " " + seac->AccentName + " " + pt(c->P0);
            out.push_back(s);
            out.push_back("[base");
            DescribeInto(seac->BaseCommands, out);
            out.push_back("][accent");
            DescribeInto(seac->AccentCommands, out);
            s = "]";
        } else {
            continue;
        }
        out.push_back(s);
    }
}

inline std::vector<std::string> Describe(const CommandCollection& list) {
    std::vector<std::string> out;
    DescribeInto(list, out);
    return out;
}

// A record whose command list the tests fill.
struct RecordWithCommands {
    EditRecord Record;
};

// Reads a program into the record's command list as loading a character does.
inline int ReadInto(EditRecord& record, Type1Font* font, const GlyphProgram& program) {
    CharstringReader reader(record, font);
    reader.ResetCharstringReader();
    return reader.ReadCharstring(record.CommandList, program);
}

// Encodes the list as storing a character does and returns the program.
inline std::unique_ptr<GlyphProgram> EncodeToProgram(const CommandCollection& list) {
    EncodeCommandList(list);
    auto p = std::make_unique<GlyphProgram>("", Encoder.EncodedCount);
    Encoder.StoreEncoded(*p);
    return p;
}

// The bytes of a program behind its lenIV bytes.
inline std::vector<uint8_t> BodyBytes(const GlyphProgram& p) {
    if (!p.Bytes())
        return {};
    return std::vector<uint8_t>(p.Bytes() + LEN_IV, p.Bytes() + p.Length());
}

// A program from raw charstring bytes (the four lenIV bytes are added).
inline std::unique_ptr<GlyphProgram> RawCharstring(std::initializer_list<int> bytes) {
    auto p = std::make_unique<GlyphProgram>("", static_cast<int>(bytes.size()) + LEN_IV);
    for (int i = 0; i < LEN_IV; ++i)
        p->AppendProgramByte(0);
    for (int b : bytes)
        p->AppendProgramByte(static_cast<uint8_t>(b));
    return p;
}

// A font whose subroutine 4 draws two lines, and a glyph read from it that
// calls the subroutine twice with a line between: nine commands, of which
// 2, 3, 5 and 6 come from the subroutine.
struct TwoSubroutineCalls {
    EditRecord FontRecord;
    std::unique_ptr<Type1Font> Font = Type1Font::InitFontForFile(FontRecord);
    EditRecord Record;
    int ReadResult = -1;
    TwoSubroutineCalls() {
        for (int i = 0; i < 4; ++i)
            Font->StoreSubr(i, *MakeCharstring("", {Op{11}}));
        Font->StoreSubr(4, *MakeCharstring("", {100, 0, Op{5}, 0, 100, Op{5}, Op{11}}));
        auto glyph = MakeCharstring("g", {0, 500, Op{13}, 0, 0, Op{21}, 4, Op{10}, -100, 0, Op{5},
                                          4, Op{10}, Op{9}, Op{14}});
        Record.CharacterLoaded = 1;
        ReadResult = ReadInto(Record, Font.get(), *glyph);
        SubrCallStack.ResetBoundedStack();
    }
};

} // namespace tessaril_test
