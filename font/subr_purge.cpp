#include "font/subr_purge.h"

#include <set>

namespace {

constexpr int OP_CALLSUBR = 10;
constexpr int OP_RETURN = 11;
constexpr int OP_ESCAPE = 12;
constexpr int OP_CALLOTHERSUBR = 16; // escaped
constexpr int OP_POP = 17;           // escaped

bool IsNumber(const CharstringToken& t, int32_t value) {
    return t.Kind == 0 && t.Value == value;
}
bool IsCommand(const CharstringToken& t, int32_t code, bool escaped) {
    return t.Kind == 1 && t.Value == code && t.Escape == (escaped ? 1 : 0);
}

// The token index of the subroutine number a callsubr at i calls through
// the inline hint-replacement form, or -1.
int InlineHintOperand(const std::vector<CharstringToken>& t, size_t i) {
    if (i < 5 || t[i - 5].Kind != 0 || !IsNumber(t[i - 4], 1) || !IsNumber(t[i - 3], 3) ||
        !IsCommand(t[i - 2], OP_CALLOTHERSUBR, true) || !IsCommand(t[i - 1], OP_POP, true)) {
        return -1;
    }
    return static_cast<int>(i - 5);
}

void AppendNumber(std::vector<uint8_t>& out, int32_t v) {
    if (v >= -107 && v <= 107) {
        out.push_back(static_cast<uint8_t>(v + 139));
    } else if (v >= 108 && v <= 1131) {
        v -= 108;
        out.push_back(static_cast<uint8_t>(247 + v / 256));
        out.push_back(static_cast<uint8_t>(v % 256));
    } else if (v >= -1131 && v <= -108) {
        v = -v - 108;
        out.push_back(static_cast<uint8_t>(251 + v / 256));
        out.push_back(static_cast<uint8_t>(v % 256));
    } else {
        uint32_t u = static_cast<uint32_t>(v);
        out.push_back(255);
        for (int k = 3; k >= 0; --k) {
            out.push_back(static_cast<uint8_t>(u >> (8 * k)));
        }
    }
}

} // namespace

bool CharstringTokenList::LoadProgramTokens(const GlyphProgram& program) {
    Tokens.clear();
    ContainsCallsubr = false;
    const uint8_t* b = program.Bytes();
    const size_t n = b ? program.Length() : 0;
    size_t p = LEN_IV;
    while (p < n) {
        if (Tokens.size() >= TOKEN_LIST_CAPACITY) {
            return false;
        }
        uint8_t v = b[p++];
        CharstringToken t;
        if (v >= 32) {
            t.Kind = 0;
            if (v <= 246) {
                t.Value = v - 139;
            } else if (v <= 254) {
                if (p >= n) {
                    return false;
                }
                int w = b[p++];
                t.Value = v <= 250 ? (v - 247) * 256 + w + 108 : -(v - 251) * 256 - w - 108;
            } else {
                if (p + 4 > n) {
                    return false;
                }
                uint32_t u = (uint32_t(b[p]) << 24) | (uint32_t(b[p + 1]) << 16) |
                             (uint32_t(b[p + 2]) << 8) | b[p + 3];
                p += 4;
                t.Value = static_cast<int32_t>(u);
            }
        } else if (v == OP_ESCAPE) {
            if (p >= n) {
                return false;
            }
            t.Kind = 1;
            t.Value = b[p++];
            t.Escape = 1;
        } else {
            t.Kind = 1;
            t.Value = v;
            ContainsCallsubr = ContainsCallsubr || v == OP_CALLSUBR;
        }
        Tokens.push_back(t);
        if (t.Kind == 1 && t.Value == OP_RETURN && !t.Escape) {
            break;
        }
    }
    return true;
}

std::vector<uint8_t> CharstringTokenList::EncodeTokens(const GlyphProgram& program) const {
    std::vector<uint8_t> out(program.Bytes(),
                             program.Bytes() + std::min<int>(LEN_IV, program.Length()));
    out.resize(LEN_IV, 0);
    for (const CharstringToken& t : Tokens) {
        if (t.Kind == 0) {
            AppendNumber(out, t.Value);
        } else {
            if (t.Escape) {
                out.push_back(OP_ESCAPE);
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
        if (p != nullptr && !subrs[static_cast<size_t>(s)].LoadProgramTokens(*p)) {
            return PURGE_NOT_PROVEN;
        }
        // "1 3 callothersubr pop callsubr return": calls the subroutine its
        // caller names.
        const auto& t = subrs[static_cast<size_t>(s)].Tokens;
        hintForm[static_cast<size_t>(s)] =
            t.size() == 6 && InlineHintOperand(t, 4) == -1 && IsNumber(t[0], 1) &&
            IsNumber(t[1], 3) && IsCommand(t[2], OP_CALLOTHERSUBR, true) &&
            IsCommand(t[3], OP_POP, true) && IsCommand(t[4], OP_CALLSUBR, false) &&
            IsCommand(t[5], OP_RETURN, false);
    }
    std::vector<CharstringTokenList> glyphs(static_cast<size_t>(font.GlyphCount));
    for (int g = 0; g < font.GlyphCount; ++g) {
        const GlyphProgram* p = font.GlyphTable[static_cast<size_t>(g)].get();
        if (p != nullptr && !glyphs[static_cast<size_t>(g)].LoadProgramTokens(*p)) {
            return PURGE_NOT_PROVEN;
        }
    }

    // Which operand token names which subroutine, for every callsubr.
    struct Call {
        std::vector<CharstringToken>* tokens;
        size_t operand;
    };
    std::vector<Call> calls;
    std::set<int> used;
    std::vector<int> pending;
    auto follow = [&](std::vector<CharstringToken>& t, bool inHintSubr) -> bool {
        for (size_t i = 0; i < t.size(); ++i) {
            if (!IsCommand(t[i], OP_CALLSUBR, false)) {
                continue;
            }
            int inlineOperand = InlineHintOperand(t, i);
            if (inlineOperand >= 0) {
                calls.push_back({&t, static_cast<size_t>(inlineOperand)});
                pending.push_back(t[static_cast<size_t>(inlineOperand)].Value);
                continue;
            }
            if (inHintSubr) {
                continue; // its operand comes from its caller
            }
            if (i == 0 || t[i - 1].Kind != 0) {
                return false;
            }
            int32_t n = t[i - 1].Value;
            if (n < 0 || n >= count || !font.SubrTable[static_cast<size_t>(n)]) {
                return false;
            }
            calls.push_back({&t, i - 1});
            pending.push_back(n);
            if (hintForm[static_cast<size_t>(n)]) {
                if (i < 2 || t[i - 2].Kind != 0) {
                    return false;
                }
                calls.push_back({&t, i - 2});
                pending.push_back(t[i - 2].Value);
            }
        }
        return true;
    };
    for (CharstringTokenList& g : glyphs) {
        if (!follow(g.Tokens, false)) {
            return PURGE_NOT_PROVEN;
        }
    }
    while (!pending.empty()) {
        int n = pending.back();
        pending.pop_back();
        if (n < 0 || n >= count || !font.SubrTable[static_cast<size_t>(n)]) {
            return PURGE_NOT_PROVEN;
        }
        if (!used.insert(n).second) {
            continue;
        }
        if (!follow(subrs[static_cast<size_t>(n)].Tokens, hintForm[static_cast<size_t>(n)])) {
            return PURGE_NOT_PROVEN;
        }
    }

    // New numbers: 0..3 stay, the used ones from 4 follow in order.
    std::vector<int> newNumber(static_cast<size_t>(count), -1);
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
    // Renumber every proven operand, then store the programs that changed.
    std::set<std::vector<CharstringToken>*> changed;
    for (const Call& c : calls) {
        CharstringToken& t = (*c.tokens)[c.operand];
        int n = t.Value;
        if (n >= 4 && newNumber[static_cast<size_t>(n)] != n) {
            t.Value = newNumber[static_cast<size_t>(n)];
            changed.insert(c.tokens);
        }
    }
    for (int g = 0; g < font.GlyphCount; ++g) {
        GlyphProgram* p = font.GlyphTable[static_cast<size_t>(g)].get();
        if (p && changed.count(&glyphs[static_cast<size_t>(g)].Tokens)) {
            std::vector<uint8_t> b = glyphs[static_cast<size_t>(g)].EncodeTokens(*p);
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
        if (p && changed.count(&subrs[static_cast<size_t>(s)].Tokens)) {
            std::vector<uint8_t> b = subrs[static_cast<size_t>(s)].EncodeTokens(*p);
            p->LoadProgramBytes(b.data(), static_cast<int>(b.size()));
            p->ModifiedFlag = 1;
        }
        kept.push_back(std::move(p));
    }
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
