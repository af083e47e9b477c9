/*
 * Finds the subroutines a font's glyphs reach, drops the rest and renumbers the calls that remain.
 * Programs are decoded into token lists; the walk starts from the glyphs, notes the tokens that
 * name a subroutine and then follows each subroutine reached. The noted tokens are later given new
 * values and the lists encoded back into bytes. All proof comes before the first change: every
 * refusal returns while the font is still as it was, so a new check belongs ahead of the
 * renumbering. Subroutines 0 to 3 keep their numbers, called or not.
 */
#include "font/subr_purge.h"

#include "font/charstring_decoder.h"
#include "font/charstring_encoder.h"

#include <algorithm>
#include <set>

namespace {

// The CS_* code of a command token.
int CodeOf(const CharstringToken& t) {
    // Undoes the subtraction in LoadProgramTokens, so that a plain and an escaped operator with
    // the same byte compare as different commands.
    return t.Escape ? CS_ESCAPED + t.Value : t.Value;
}
bool IsNumber(const CharstringToken& t, int32_t value) {
    return t.Kind == 0 && t.Value == value;
}
bool IsCommand(const CharstringToken& t, int code) {
    return t.Kind == 1 && CodeOf(t) == code;
}

// The token index of the subroutine number a callsubr at i calls through
// the inline hint-replacement form, or -1.
int InlineHintOperand(const std::vector<CharstringToken>& t, size_t i) {
    // In "7 1 3 callothersubr pop callsubr" the callsubr is token 5 and the result 0, the place of
    // the 7. The test i < 5 must come first, as i is unsigned and i - 5 would wrap round.
    if (i < 5 || t[i - 5].Kind != 0 || !IsNumber(t[i - 4], 1) || !IsNumber(t[i - 3], 3) ||
        !IsCommand(t[i - 2], CS_CALLOTHERSUBR) || !IsCommand(t[i - 1], CS_POP)) {
        return -1;
    }
    return static_cast<int>(i - 5);
}

} // namespace

void CharstringTokenList::ClearTokens() {
    Tokens.clear();
    CallOperands.clear();
    ContainsCallsubr = true;
}

bool CharstringTokenList::LoadProgramTokens(const GlyphProgram& program) {
    ClearTokens();
    ContainsCallsubr = false;
    // A program holds no more tokens than bytes.
    Tokens.reserve(std::clamp(program.Length() - LEN_IV, 0, TOKEN_LIST_CAPACITY));
    CharstringCursor cursor(program);
    for (DecodedToken t = cursor.Next(); t.kind != DecodedToken::End; t = cursor.Next()) {
        if (t.kind == DecodedToken::Truncated) {
            return false;
        }
        if (t.kind == DecodedToken::Number) {
            if (!AppendNumberToken(t.number)) {
                return false;
            }
            continue;
        }
        bool escaped = t.op >= CS_ESCAPED;
        if (!AppendOperatorToken(static_cast<int16_t>(escaped ? t.op - CS_ESCAPED : t.op),
                                 escaped ? 1 : 0)) {
            return false;
        }
        ContainsCallsubr = ContainsCallsubr || t.op == CS_CALLSUBR;
        // The return is already in the list and is encoded again; bytes behind it are not read, so
        // a rewritten program loses them.
        if (t.op == CS_RETURN) {
            break;
        }
    }
    return true;
}

// Must not run twice over the same noted operands, because it looks up the value a token holds
// now: with 7 becoming 5 and 5 becoming 4, a second run would turn the former 7 into 4.
bool CharstringTokenList::RenumberSubrCalls(const std::vector<int>& newNumbers) {
    bool changed = false;
    for (size_t i : CallOperands) {
        CharstringToken& t = Tokens[i];
        int n = t.Value;
        if (n < 4 || n >= static_cast<int>(newNumbers.size())) {
            continue;
        }
        int renumbered = newNumbers[static_cast<size_t>(n)];
        if (renumbered >= 0 && renumbered != n) {
            t.Value = renumbered;
            changed = true;
        }
    }
    return changed;
}

std::vector<uint8_t> CharstringTokenList::EncodeTokens(const GlyphProgram& program) const {
    std::vector<uint8_t> out(program.Bytes(),
                             program.Bytes() + std::min<int>(LEN_IV, program.Length()));
    // A program shorter than LEN_IV is filled up with zeros, so the tokens start at LEN_IV in
    // either case.
    out.resize(LEN_IV, 0);
    for (const CharstringToken& t : Tokens) {
        if (t.Kind == 0) {
            uint8_t bytes[5];
            int n = EncodeNumberBytes(t.Value, bytes);
            out.insert(out.end(), bytes, bytes + n);
        } else {
            if (t.Escape) {
                out.push_back(CS_ESCAPE);
            }
            out.push_back(static_cast<uint8_t>(t.Value));
        }
    }
    return out;
}

int PurgeUnusedSubrs(Type1Font& font, int& removed) {
    removed = 0;
    const int count = font.SubrCount;
    if (count <= 4) {
        return PURGE_DONE;
    }
    // Tokens of every subroutine and glyph; a program the list cannot hold
    // whole makes its calls unprovable.
    std::vector<CharstringTokenList> subrs(static_cast<size_t>(count));
    std::vector<bool> hintForm(static_cast<size_t>(count), false);
    for (int s = 0; s < count; ++s) {
        const GlyphProgram* p = font.SubrTable[static_cast<size_t>(s)].get();
        // A subroutine that cannot be loaded stops the purge even if nothing calls it; an empty
        // table entry just keeps an empty list.
        if (p != nullptr && !subrs[static_cast<size_t>(s)].LoadProgramTokens(*p)) {
            return PURGE_NOT_PROVEN;
        }
        // "1 3 callothersubr pop callsubr return": calls the subroutine its
        // caller names.
        const auto& t = subrs[static_cast<size_t>(s)].Tokens;
        // The match must be exact, because follow skips the callsubr of such a subroutine and
        // takes the number from the caller instead.
        hintForm[static_cast<size_t>(s)] =
            t.size() == 6 && InlineHintOperand(t, 4) == -1 && IsNumber(t[0], 1) &&
            IsNumber(t[1], 3) && IsCommand(t[2], CS_CALLOTHERSUBR) && IsCommand(t[3], CS_POP) &&
            IsCommand(t[4], CS_CALLSUBR) && IsCommand(t[5], CS_RETURN);
    }
    // The glyphs are many: each is decoded in turn into one list, and again
    // only when its calls are given new numbers.
    const int glyphCount = font.GlyphCount;
    CharstringTokenList glyph;

    // Every list notes which of its tokens name the subroutine of a callsubr.
    std::set<int> used;
    std::vector<int> pending;
    // Notes the tokens that name a subroutine and puts their values on pending; false means a call
    // without a usable literal number. The inline form is tried first, since its callsubr has a
    // pop before it and would fail the test for a number.
    auto follow = [&](CharstringTokenList& list, bool inHintSubr) -> bool {
        const std::vector<CharstringToken>& t = list.Tokens;
        for (size_t i = 0; i < t.size(); ++i) {
            if (!IsCommand(t[i], CS_CALLSUBR)) {
                continue;
            }
            int inlineOperand = InlineHintOperand(t, i);
            if (inlineOperand >= 0) {
                list.CallOperands.push_back(static_cast<size_t>(inlineOperand));
                pending.push_back(t[static_cast<size_t>(inlineOperand)].Value);
                continue;
            }
            if (inHintSubr) {
                continue; // its operand comes from its caller
            }
            if (i == 0 || t[i - 1].Kind != 0) {
                return false;
            }
            // Checked at once because n indexes hintForm below; the numbers from the hint forms
            // are checked when they leave pending.
            int32_t n = t[i - 1].Value;
            if (n < 0 || n >= count || !font.SubrTable[static_cast<size_t>(n)]) {
                return false;
            }
            list.CallOperands.push_back(i - 1);
            pending.push_back(n);
            // If subroutine 4 has the hint form, "9 4 callsubr" uses both 4 and 9, so both tokens
            // are noted for renumbering.
            if (hintForm[static_cast<size_t>(n)]) {
                if (i < 2 || t[i - 2].Kind != 0) {
                    return false;
                }
                list.CallOperands.push_back(i - 2);
                pending.push_back(t[i - 2].Value);
            }
        }
        return true;
    };
    std::vector<bool> glyphCalls(static_cast<size_t>(glyphCount), false);
    for (int g = 0; g < glyphCount; ++g) {
        const GlyphProgram* p = font.GlyphTable[static_cast<size_t>(g)].get();
        if (p == nullptr) {
            // Without this an empty entry would be judged by the tokens of the glyph before it.
            glyph.ClearTokens();
        } else if (!glyph.LoadProgramTokens(*p)) {
            return PURGE_NOT_PROVEN;
        }
        if (!follow(glyph, false)) {
            return PURGE_NOT_PROVEN;
        }
        glyphCalls[static_cast<size_t>(g)] = !glyph.CallOperands.empty();
    }
    while (!pending.empty()) {
        int n = pending.back();
        pending.pop_back();
        if (n < 0 || n >= count || !font.SubrTable[static_cast<size_t>(n)]) {
            return PURGE_NOT_PROVEN;
        }
        // One visit each: calls that go in a circle come to an end, and no operand is noted twice.
        if (!used.insert(n).second) {
            continue;
        }
        if (!follow(subrs[static_cast<size_t>(n)], hintForm[static_cast<size_t>(n)])) {
            return PURGE_NOT_PROVEN;
        }
    }

    // New numbers: 0..3 stay, the used ones from 4 follow in order.
    std::vector<int> newNumber(static_cast<size_t>(count), -1);
    // With 9 subroutines of which 4, 6 and 8 are used, 4 stays, 6 becomes 5 and 8 becomes 6; 5 and
    // 7 keep -1 and next ends at 7, so two are removed.
    int next = 4;
    for (int s = 0; s < count; ++s) {
        if (s < 4) {
            newNumber[static_cast<size_t>(s)] = s;
        } else if (used.count(s)) {
            newNumber[static_cast<size_t>(s)] = next++;
        }
    }
    if (next == count) {
        return PURGE_DONE; // nothing unused
    }
    // Renumber every proven operand and store the programs that changed.
    font.NoteGlyphsChanged();
    // The glyphs go before the subroutines: follow looks up each called number in SubrTable, and
    // the loop after this one moves the programs out of it.
    for (int g = 0; g < glyphCount; ++g) {
        GlyphProgram* p = font.GlyphTable[static_cast<size_t>(g)].get();
        if (!p || !glyphCalls[static_cast<size_t>(g)]) {
            continue;
        }
        glyph.LoadProgramTokens(*p);
        follow(glyph, false); // notes the same operands as above
        if (glyph.RenumberSubrCalls(newNumber)) {
            std::vector<uint8_t> b = glyph.EncodeTokens(*p);
            p->LoadProgramBytes(b.data(), static_cast<int>(b.size()));
            p->ModifiedFlag = 1;
        }
    }
    std::vector<std::unique_ptr<GlyphProgram>> kept;
    for (int s = 0; s < count; ++s) {
        std::unique_ptr<GlyphProgram>& p = font.SubrTable[static_cast<size_t>(s)];
        if (newNumber[static_cast<size_t>(s)] < 0) {
            continue;
        }
        if (p && subrs[static_cast<size_t>(s)].RenumberSubrCalls(newNumber)) {
            std::vector<uint8_t> b = subrs[static_cast<size_t>(s)].EncodeTokens(*p);
            p->LoadProgramBytes(b.data(), static_cast<int>(b.size()));
            p->ModifiedFlag = 1;
        }
        // An empty entry among 0 to 3 is kept too, so that the numbers behind it do not slip.
        kept.push_back(std::move(p));
    }
    // The kept programs have been moved out by now, so this frees just the unused ones.
    for (auto& p : font.SubrTable) {
        p.reset();
    }
    for (size_t i = 0; i < kept.size(); ++i) {
        font.SubrTable[i] = std::move(kept[i]);
    }
    removed = count - static_cast<int>(kept.size());
    font.SubrCount = static_cast<int16_t>(kept.size());
    // The glyphs' lists of called subroutines follow the new numbers.
    for (int g = 0; g < font.GlyphCount; ++g) {
        font.RescanGlyph(g);
    }
    return PURGE_DONE;
}
