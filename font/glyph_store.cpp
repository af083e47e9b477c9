// Storing, loading, deleting, sorting and snapshotting the font's glyph and
// subroutine programs.
#include "font/type1_font.h"

#include "font/charstring_decoder.h"
#include "font/charstring_encoder.h"
#include "font/glyph_names.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// Keeps the glyph and subroutine tables, which own their programs, and finds glyphs by name
// through a map from name to table position. StoreGlyph has PlaceHintSets move inline hint sets
// into subroutines, appends those through StoreSubr and only then writes the glyph, so that the
// numbers it calls already exist. Deleting, sorting and restoring glyphs rebuild the map, and
// IndexOfGlyph checks each hit against the table. Snapshots are second tables of copies, with a
// count of -1 for none; while UseGlyphSnapshot is set, glyph programs are read from there, and a
// restore moves the copies back and so uses them up.
bool SameName(const GlyphProgram* g, const std::string& name) {
    return g && !g->ProgramName.empty() && g->ProgramName[0] == name[0] && g->ProgramName == name;
}

// Changes only A to Z and asks no locale, so the sort order is the same on every machine; other
// bytes pass through as they are.
std::string Lowered(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// A glyph's bytes with its later hint sets moved into subroutines, and the
// subroutines that are to be added for them (charstring bytes without the
// lenIV bytes), numbered from the end of the table on.
struct HintSetPlacement {
    // Starts with the program's own LEN_IV bytes, so it can be loaded as a whole program.
    std::vector<uint8_t> Glyph;
    // Entry k becomes subroutine SubrCount + k, so the entries must be stored in this order and
    // before any other subroutine is appended.
    std::vector<std::vector<uint8_t>> NewSubrs;
    // While this is false, Glyph may be empty or a plain copy, and the caller goes on with the
    // program it was given.
    bool Changed = false;
};

bool IsNumberToken(const DecodedToken& t, int32_t value) {
    return t.kind == DecodedToken::Number && t.number == value;
}
bool IsOperatorToken(const DecodedToken& t, int op) {
    return t.kind == DecodedToken::Operator && t.op == op;
}

// The number of the subroutine that holds exactly `set` (its stems and
// return): one of the font's own from 4 on, or one already planned.
int SubrOfHintSet(const Type1Font& font, HintSetPlacement& placement,
                  const std::vector<uint8_t>& set) {
    // Numbers 0 to 3 are passed over because Type 1 fonts reserve them for flex and hint
    // replacement. The leading LEN_IV bytes are left out of both the length and the comparison,
    // since `set` has none.
    for (int n = 4; n < font.SubrCount; ++n) {
        const GlyphProgram* s = font.SubrAt(n);
        if (s && s->Bytes() && s->Length() - LEN_IV == static_cast<int>(set.size()) &&
            std::equal(set.begin(), set.end(), s->Bytes() + LEN_IV))
            return n;
    }
    // A set that occurs twice in one glyph is planned once, and both places call the same number.
    auto planned = std::find(placement.NewSubrs.begin(), placement.NewSubrs.end(), set);
    if (planned == placement.NewSubrs.end())
        planned = placement.NewSubrs.insert(planned, set);
    // With 40 subroutines in the font, the first planned set gets number 40 and the second 41; the
    // numbers hold only while SubrCount stays as it is here.
    return font.SubrCount + static_cast<int>(planned - placement.NewSubrs.begin());
}

// Finds every "3 1 3 callothersubr pop callsubr" followed by stems in the
// program itself and plans the hint replacement of a subroutine in its place.
HintSetPlacement PlaceHintSets(const Type1Font& font, const GlyphProgram& program) {
    HintSetPlacement placement;
    if (!program.Bytes() || program.Length() < LEN_IV)
        return placement;
    // The whole program is decoded before anything is planned, because the pattern needs six
    // tokens of lookahead and a truncated program must come back unchanged.
    std::vector<DecodedToken> tokens;
    CharstringCursor cursor(program);
    for (DecodedToken t = cursor.Next(); t.kind != DecodedToken::End; t = cursor.Next()) {
        if (t.kind == DecodedToken::Truncated)
            return placement; // left as it stands
        tokens.push_back(t);
    }
    const uint8_t* bytes = program.Bytes();
    placement.Glyph.assign(bytes, bytes + LEN_IV);
    // Token offsets count from the first byte of the program, the LEN_IV bytes included, so
    // copying starts behind those already assigned.
    int copied = LEN_IV; // bytes of the program taken over so far
    for (size_t i = 0; i + 6 <= tokens.size(); ++i) {
        if (!IsNumberToken(tokens[i], HINT_REPLACEMENT_SUBR) || !IsNumberToken(tokens[i + 1], 1) ||
            !IsNumberToken(tokens[i + 2], HINT_REPLACEMENT_OTHERSUBR) ||
            !IsOperatorToken(tokens[i + 3], CS_CALLOTHERSUBR) ||
            !IsOperatorToken(tokens[i + 4], CS_POP) || !IsOperatorToken(tokens[i + 5], CS_CALLSUBR))
            continue;
        // The set: the stem operators that follow, each with its operands.
        size_t end = i + 6;
        // `end` moves past one complete stem operator per round. After the six tokens of the call,
        // "10 20 hstem 30 40 vstem 100 hmoveto" takes it from i + 6 to i + 9 and i + 12; the
        // number before hmoveto then ends the set and stays in the glyph.
        for (;;) {
            size_t operands = 0;
            while (end + operands < tokens.size() &&
                   tokens[end + operands].kind == DecodedToken::Number)
                ++operands;
            // Numbers at the very end have no operator, so they belong to no stem and there is no
            // token to read below.
            if (end + operands >= tokens.size())
                break;
            const int op = tokens[end + operands].op;
            const bool stem = op == CS_HSTEM || op == CS_VSTEM;
            const bool stem3 = op == CS_HSTEM3 || op == CS_VSTEM3;
            // A wrong operand count ends the set: other values on the stack would be left behind
            // or missing if the stem moved into a subroutine.
            if (!(stem && operands == 2) && !(stem3 && operands == 6))
                break;
            end += operands + 1;
        }
        if (end == i + 6)
            continue; // no stems: the replacement stays as it is
        // The set is cut out as raw bytes, from the first operand to the end of the last stem
        // operator, so its numbers keep their encoding and equal sets compare equal byte for byte.
        const int from = tokens[i + 6].offset;
        const int to = tokens[end - 1].offset + tokens[end - 1].size;
        std::vector<uint8_t> set(bytes + from, bytes + to);
        // The return goes in before the search, because the subroutines it is compared with end in
        // one as well.
        set.push_back(CS_RETURN);
        const int subr = SubrOfHintSet(font, placement, set);
        // Takes over what lies between the previous replacement and this call; the call's old
        // tokens and its stems are skipped when `copied` moves to `to`.
        placement.Glyph.insert(placement.Glyph.end(), bytes + copied, bytes + tokens[i].offset);
        // Only the first number changes: "3 1 3" becomes for example "40 1 3", so the call hands
        // subroutine 40 to the hint replacement. A charstring number takes at most five bytes.
        for (int32_t number : {subr, 1, HINT_REPLACEMENT_OTHERSUBR}) {
            uint8_t encoded[5];
            placement.Glyph.insert(placement.Glyph.end(), encoded,
                                   encoded + EncodeNumberBytes(number, encoded));
        }
        // Escaped operators are written as two bytes, the escape and the operator's code less
        // CS_ESCAPED, while callsubr is a single byte.
        placement.Glyph.insert(placement.Glyph.end(),
                               {CS_ESCAPE, CS_CALLOTHERSUBR - CS_ESCAPED, CS_ESCAPE,
                                CS_POP - CS_ESCAPED, CS_CALLSUBR});
        copied = to;
        placement.Changed = true;
        // The loop's own increment then lands on the token after the stems, which may already
        // begin the next replacement.
        i = end - 1;
    }
    // Appends the rest behind the last replacement, or the whole program when none was found.
    placement.Glyph.insert(placement.Glyph.end(), bytes + copied, bytes + program.Length());
    return placement;
}

} // namespace

// Maps each name to its first position: for the names A, B, A the map holds A at 0 and B at 1, and
// the glyph at 2 can be reached only by position. Empty slots and unnamed glyphs are left out.
void Type1Font::RebuildGlyphIndex() const {
    NoteGlyphsChanged();
    GlyphIndex.clear();
    GlyphIndex.reserve(static_cast<size_t>(GlyphCount > 0 ? GlyphCount : 0));
    for (int i = 0; i < GlyphCount; ++i) {
        const GlyphProgram* g = GlyphTable[static_cast<size_t>(i)].get();
        if (g && !g->ProgramName.empty())
            GlyphIndex.emplace(g->ProgramName, i); // the first of equal names wins
    }
    // IndexOfGlyph compares this with GlyphCount to notice glyphs added or removed since the
    // build.
    IndexedCount = GlyphCount;
}

// Returns the table position or -1. A result of 0 or more names a filled slot, because SameName
// rejects null, so callers use GlyphTable at that position without another test.
int Type1Font::IndexOfGlyph(const std::string& name) const {
    if (name.empty())
        return -1;
    if (IndexedCount != GlyphCount)
        RebuildGlyphIndex();
    // Two rounds are enough: if the first hit proves stale, the rebuilt map is asked once more,
    // and the bound keeps the loop from running on.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto it = GlyphIndex.find(name);
        if (it == GlyphIndex.end())
            return -1;
        int i = it->second;
        if (i < GlyphCount && SameName(GlyphTable[static_cast<size_t>(i)].get(), name))
            return i;
        // The table was changed behind the index: build it again once.
        RebuildGlyphIndex();
    }
    return -1;
}

// The pointer stays the table's property. It survives SortGlyphs, which moves only the owning
// pointers, but not DeleteGlyph of that glyph or RestoreGlyphs. It can be null inside the range
// too.
const GlyphProgram* Type1Font::GlyphAt(int index) const {
    if (index < 0 || index >= GlyphCount)
        return nullptr;
    return GlyphTable[index].get();
}

const GlyphProgram* Type1Font::SubrAt(int number) const {
    if (number < 0 || number >= SubrCount)
        return nullptr;
    return SubrTable[number].get();
}

const GlyphProgram* Type1Font::FindGlyphProgram(const std::string& name) const {
    if (name.empty())
        return nullptr;
    if (!UseGlyphSnapshot) {
        int i = IndexOfGlyph(name);
        return i < 0 ? nullptr : GlyphTable[static_cast<size_t>(i)].get();
    }
    for (int i = 0; i < GlyphCount; ++i)
        if (SameName(GlyphSnapshotTable[i].get(), name))
            return GlyphSnapshotTable[i].get();
    return nullptr;
}

int Type1Font::LoadCharstring(const std::string& name, GlyphProgram& program) const {
    if (UseGlyphSnapshot)
        return LoadSnapshotCharstring(name, program);
    int i = IndexOfGlyph(name);
    if (i < 0)
        return -1;
    return GlyphTable[i]->CopyProgramTo(program);
}

// Takes the position in the live table as a first guess for the snapshot. The name test is what
// makes this right, since the live table may have been sorted or shortened after the snapshot was
// taken.
int Type1Font::LoadSnapshotCharstring(const std::string& name, GlyphProgram& program) const {
    if (name.empty())
        return -1;
    // A run reads the glyphs in font order, so the glyph mostly stands at
    // the index it has now.
    int now = IndexOfGlyph(name);
    if (now >= 0 && now < SnapshotGlyphCount && SameName(GlyphSnapshotTable[now].get(), name))
        return GlyphSnapshotTable[now]->CopyProgramTo(program);
    for (int i = 0; i < GlyphCount; ++i)
        if (SameName(GlyphSnapshotTable[i].get(), name))
            return GlyphSnapshotTable[i]->CopyProgramTo(program);
    return -1;
}

// Reads the live table even while UseGlyphSnapshot is set; an empty slot or a program without
// bytes gives -1.
int Type1Font::LoadSubr(int number, GlyphProgram& program) const {
    const GlyphProgram* s = SubrAt(number);
    if (!s || !s->Bytes())
        return -1;
    return program.AppendProgramBytes(s->Bytes(), s->Length());
}

// Replaces the glyph of that name or appends a new one. Besides 0 and -1 it returns
// STORE_TABLE_FULL, STORE_SUBRS_FULL or, with `rescan`, whatever RescanGlyph gives.
int Type1Font::StoreGlyph(const std::string& name, const GlyphProgram& given, bool rescan) {
    NoteGlyphsChanged();
    if (name.empty() || (given.Length() > 0 && !given.Bytes()))
        return -1;
    int i = IndexOfGlyph(name);
    // Tested before any subroutine is stored, so a glyph refused for lack of room leaves none
    // behind. Replacing an existing glyph still works in a full table.
    if (i < 0 && GlyphCount >= MAX_GLYPHS)
        return STORE_TABLE_FULL;
    const HintSetPlacement placement = PlaceHintSets(*this, given);
    GlyphProgram placed(name, 1000);
    if (placement.Changed) {
        // All new subroutines must fit before the first is stored; otherwise some sets would be
        // added for a glyph that is then refused.
        if (SubrCount + static_cast<int>(placement.NewSubrs.size()) > MAX_SUBRS)
            return STORE_SUBRS_FULL;
        if (placed.LoadProgramBytes(placement.Glyph.data(),
                                    static_cast<int>(placement.Glyph.size())) != 0)
            return -1;
        for (const std::vector<uint8_t>& set : placement.NewSubrs) {
            // Stored programs carry LEN_IV bytes in front and the planned sets do not, so they are
            // put there now; SubrOfHintSet skips them when it compares.
            std::vector<uint8_t> bytes(LEN_IV, 0);
            bytes.insert(bytes.end(), set.begin(), set.end());
            GlyphProgram subr("", static_cast<int>(bytes.size()));
            if (subr.LoadProgramBytes(bytes.data(), static_cast<int>(bytes.size())) != 0 ||
                StoreSubr(SubrCount, subr) != 0)
                return -1;
        }
    }
    const GlyphProgram& program = placement.Changed ? placed : given;
    if (i >= 0) {
        GlyphProgram& g = *GlyphTable[i];
        // The glyph object is kept and only its bytes are replaced, so its position, its map entry
        // and pointers to it stay valid.
        if (g.LoadProgramBytes(program.Bytes(), program.Length()) != 0)
            return -1;
        g.ModifiedFlag = 1;
    } else {
        auto fresh = std::make_unique<GlyphProgram>(name, program.Length());
        if (fresh->AppendProgramBytes(program.Bytes(), program.Length()) != 0)
            return -1;
        i = GlyphCount;
        GlyphTable[i] = std::move(fresh);
        ++GlyphCount;
        // The map was complete up to this glyph, so one entry brings it up to date and loading
        // many glyphs does not rebuild it each time.
        if (IndexedCount == i) {
            GlyphIndex.emplace(name, i);
            IndexedCount = GlyphCount;
        }
    }
    if (rescan)
        return RescanGlyph(i);
    return 0;
}

// Replaces an existing subroutine, fills an empty slot or appends. A number outside the table does
// not choose the place: with 40 subroutines, 55 is stored as 40, so a caller that depends on the
// number must pass SubrCount.
int Type1Font::StoreSubr(int number, const GlyphProgram& program) {
    NoteGlyphsChanged();
    if (program.Length() > 0 && !program.Bytes())
        return -1;
    if (number >= 0 && number < SubrCount && SubrTable[number]) {
        GlyphProgram& sub = *SubrTable[number];
        if (sub.LoadProgramBytes(program.Bytes(), program.Length()) != 0)
            return -1;
        sub.ModifiedFlag = 1;
        return 0;
    }
    auto fresh = std::make_unique<GlyphProgram>(std::string(), program.Length());
    if (fresh->AppendProgramBytes(program.Bytes(), program.Length()) != 0)
        return -1;
    if (number >= 0 && number < SubrCount) {
        // A number the file skipped gets its program now.
        fresh->ModifiedFlag = 1;
        SubrTable[number] = std::move(fresh);
        return 0;
    }
    if (SubrCount >= MAX_SUBRS)
        return STORE_TABLE_FULL;
    SubrTable[SubrCount] = std::move(fresh);
    ++SubrCount;
    return 0;
}

int Type1Font::DeleteGlyph(const std::string& name) {
    NoteGlyphsChanged();
    int i = IndexOfGlyph(name);
    if (i < 0)
        return -1;
    // Closes the gap by moving each later glyph down one slot; the first move releases the deleted
    // program, and when the glyph is the last one the reset below does it.
    for (int k = i; k + 1 < GlyphCount; ++k)
        GlyphTable[k] = std::move(GlyphTable[k + 1]);
    GlyphTable[GlyphCount - 1].reset();
    --GlyphCount;
    // Every position after the deleted glyph has changed, so the map is built anew.
    RebuildGlyphIndex();
    return 0;
}

// Removes a subroutine only from the end, since taking one from the middle would renumber those
// behind it. Number 0 and any number but the last are left alone, and the result is 0 even then.
int Type1Font::DropLastSubr(int number) {
    NoteGlyphsChanged();
    if (number > 0 && SubrCount == number + 1) {
        if (SubrTable[number])
            SubrTable[number]->ClearProgram();
        --SubrCount;
    }
    return 0;
}

// Starts the walk over the names that NextGlyphName continues; both share NameIterator, so only
// one walk can run at a time.
int Type1Font::FirstGlyphName(std::string& name) {
    NameIterator = 0;
    name = GlyphCount > 0 && GlyphTable[0] ? GlyphTable[0]->ProgramName : std::string();
    return (GlyphCount != 0 && !name.empty()) ? 0 : -1;
}

int Type1Font::NextGlyphName(std::string& name) {
    if (NameIterator >= GlyphCount - 1)
        return -1;
    // Moves on before the name is read, so after -1 for an unnamed glyph another call gives the
    // one behind it.
    ++NameIterator;
    name = GlyphTable[NameIterator] ? GlyphTable[NameIterator]->ProgramName : std::string();
    return name.empty() ? -1 : 0;
}

// An insertion sort: each glyph goes before the first sorted one it must precede, and behind its
// equals, so ties keep their order. An unknown mode precedes nothing and leaves the order alone.
int Type1Font::SortGlyphs(int mode) {
    NoteGlyphsChanged();
    if (GlyphCount == 0)
        return -1;
    struct Item {
        std::unique_ptr<GlyphProgram> program;
        std::string lower;
        int code;
        int nameClass;
        bool capital;
    };
    std::vector<Item> sorted;
    sorted.reserve(GlyphCount);
    for (int i = 0; i < GlyphCount; ++i) {
        Item n;
        const std::string name = GlyphTable[i] ? GlyphTable[i]->ProgramName : std::string();
        // The sort keys are worked out once per glyph, because the comparison runs for many pairs.
        n.lower = Lowered(name);
        n.code = WinAnsiTable.CodeOfName(name);
        n.nameClass = ClassifyGlyphName(name);
        n.capital = IsCapitalName(name);
        n.program = std::move(GlyphTable[i]);
        // Empty slots sort as glyphs with an empty name and come back as empty slots.
        auto nameOf = [](const Item& it) -> const std::string& {
            static const std::string none;
            return it.program ? it.program->ProgramName : none;
        };
        auto before = [&](const Item& e) {
            const std::string& nn = nameOf(n);
            const std::string& en = nameOf(e);
            bool nFirst = nn < en;
            switch (mode) {
            case GLYPH_SORT_WINDOWS_CODE:
                // Codes decide only when both glyphs have one; otherwise the byte order of the
                // names does.
                if (n.code >= 0 && e.code >= 0)
                    return n.code < e.code;
                return nFirst;
            case GLYPH_SORT_NAME_LOWER_FIRST:
                // For "a" and "A" the lowered names are equal, and "a" is the greater byte, so it
                // comes first here and second in the next mode.
                return n.lower < e.lower || (n.lower == e.lower && nn > en);
            case GLYPH_SORT_NAME_UPPER_FIRST:
                return n.lower < e.lower || (n.lower == e.lower && nFirst);
            case GLYPH_SORT_SMALL_THEN_CAPITAL:
                return (!n.capital && e.capital) || (n.capital == e.capital && nFirst);
            case GLYPH_SORT_CAPITAL_THEN_SMALL:
                return (n.capital && !e.capital) || (n.capital == e.capital && nFirst);
            case GLYPH_SORT_TYPE_SMALL_FIRST:
            case GLYPH_SORT_TYPE_CAPITAL_FIRST: {
                int first =
                    mode == GLYPH_SORT_TYPE_SMALL_FIRST ? NAME_CLASS_SMALL : NAME_CLASS_CAPITAL;
                int second =
                    mode == GLYPH_SORT_TYPE_SMALL_FIRST ? NAME_CLASS_CAPITAL : NAME_CLASS_SMALL;
                int nc = n.nameClass, ec = e.nameClass;
                // Small first gives the order small, capital, figures, others; the other mode
                // swaps the first two. Names decide within a class, but figures go by their code.
                if (nc == first)
                    return ec != first || nFirst;
                if (nc == second)
                    return ec == NAME_CLASS_FIGURE || ec == NAME_CLASS_OTHER ||
                           (ec == second && nFirst);
                if (nc == NAME_CLASS_FIGURE)
                    return ec == NAME_CLASS_OTHER || (ec == NAME_CLASS_FIGURE && n.code < e.code);
                return ec == NAME_CLASS_OTHER && nFirst;
            }
            default:
                return false;
            }
        };
        size_t j = 0;
        while (j < sorted.size() && !before(sorted[j]))
            ++j;
        // `n` gives up its program here, so `before` must not be called for it afterwards.
        sorted.insert(sorted.begin() + j, std::move(n));
    }
    for (int i = 0; i < GlyphCount; ++i)
        GlyphTable[i] = std::move(sorted[i].program);
    RebuildGlyphIndex();
    return 0;
}

int Type1Font::InvalidateGlyphThumbnails() {
    for (int i = 0; i < GlyphCount; ++i)
        if (GlyphTable[i])
            GlyphTable[i]->ThumbnailValid = 0;
    return 0;
}

int Type1Font::SnapshotGlyphs() {
    NoteGlyphsChanged();
    // Empties the whole snapshot table, so an earlier snapshot with more glyphs leaves nothing
    // behind in the upper slots.
    for (auto& s : GlyphSnapshotTable)
        s.reset();
    for (int i = 0; i < GlyphCount; ++i)
        if (GlyphTable[i]) {
            GlyphSnapshotTable[i] = GlyphTable[i]->CloneProgram();
            // A restored glyph must still name the subroutines it calls, or
            // the next purge would remove them.
            GlyphSnapshotTable[i]->CalledSubrs = GlyphTable[i]->CalledSubrs;
        }
    SnapshotGlyphCount = GlyphCount;
    return 0;
}

int Type1Font::RestoreGlyphs() {
    NoteGlyphsChanged();
    if (SnapshotGlyphCount < 0)
        return -1;
    // Runs over all slots, not just the counted ones: going back from 203 glyphs to 200 puts null
    // into 200 to 202 and so frees the added ones. The bound is inclusive, so both tables need
    // MAX_GLYPHS + 1 slots.
    for (int i = 0; i <= MAX_GLYPHS; ++i)
        GlyphTable[i] = std::move(GlyphSnapshotTable[i]);
    GlyphCount = static_cast<int16_t>(SnapshotGlyphCount);
    // The copies were moved out, so a second restore without a new snapshot must fail.
    SnapshotGlyphCount = -1;
    RebuildGlyphIndex();
    return 0;
}

int Type1Font::DiscardGlyphSnapshot() {
    NoteGlyphsChanged();
    for (auto& s : GlyphSnapshotTable)
        s.reset();
    SnapshotGlyphCount = -1;
    return 0;
}

// Works like SnapshotGlyphs with a count of its own, so glyphs and subroutines can be restored
// separately; a glyph restored alone calls whatever the live subroutine table then holds.
int Type1Font::SnapshotSubrs() {
    NoteGlyphsChanged();
    for (auto& s : SubrSnapshotTable)
        s.reset();
    for (int i = 0; i < SubrCount; ++i)
        if (SubrTable[i])
            SubrSnapshotTable[i] = SubrTable[i]->CloneProgram();
    SnapshotSubrCount = SubrCount;
    return 0;
}

int Type1Font::RestoreSubrs() {
    NoteGlyphsChanged();
    if (SnapshotSubrCount < 0)
        return -1;
    // As with the glyphs, the slots above the restored count receive null and release the
    // subroutines added since.
    for (int i = 0; i <= MAX_SUBRS; ++i)
        SubrTable[i] = std::move(SubrSnapshotTable[i]);
    SubrCount = static_cast<int16_t>(SnapshotSubrCount);
    SnapshotSubrCount = -1;
    return 0;
}

int Type1Font::DiscardSubrSnapshot() {
    NoteGlyphsChanged();
    for (auto& s : SubrSnapshotTable)
        s.reset();
    SnapshotSubrCount = -1;
    return 0;
}
