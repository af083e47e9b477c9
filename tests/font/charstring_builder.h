// Builds glyph programs for tests from numbers and operators, as the
// charstring format encodes them.
#pragma once

#include "font/charstring_decoder.h"
#include "font/charstring_encoder.h"
#include "font/glyph_program.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace tessaril_test {

// An operator in a charstring under construction (escaped codes as CS_ESCAPED + e).
struct Op {
    int code;
};

using CsItem = std::variant<int32_t, Op>;

// Items as a list built up by the test.
inline std::unique_ptr<GlyphProgram> MakeCharstring(const std::string& name,
                                                    const std::vector<CsItem>& items) {
    CharstringEncoder enc;
    for (const CsItem& item : items) {
        if (std::holds_alternative<int32_t>(item)) {
            enc.EncodeNumber(std::get<int32_t>(item));
        } else {
            int code = std::get<Op>(item).code;
            if (code >= CS_ESCAPED) {
                enc.EncodeOperator(CS_ESCAPE);
                enc.EncodeOperator(code - CS_ESCAPED);
            } else {
                enc.EncodeOperator(code);
            }
        }
    }
    auto p = std::make_unique<GlyphProgram>(name, enc.EncodedCount);
    enc.StoreEncoded(*p);
    return p;
}

inline std::unique_ptr<GlyphProgram> MakeCharstring(const std::string& name,
                                                    std::initializer_list<CsItem> items) {
    return MakeCharstring(name, std::vector<CsItem>(items));
}

inline std::unique_ptr<GlyphProgram> MakeRawProgram(const std::string& name,
                                                    std::initializer_list<int> bytes) {
    auto p = std::make_unique<GlyphProgram>(name, static_cast<int>(bytes.size()));
    for (int b : bytes)
        p->AppendProgramByte(static_cast<uint8_t>(b));
    return p;
}

} // namespace tessaril_test
