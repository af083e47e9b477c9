/*
 * Holds the table of dictionary keys and answers look-ups in it by name. A row names the
 * FontDictionary members that hold its value through pointers to members, so one constant table
 * serves whichever dictionary a caller applies it to. FontKeys hands out the rows for walking in
 * order, FindFontKey searches them with SameName, and IsKnownFontKey narrows that result by the
 * row's Scanned flag. Row order matters twice: it is the order in which a walk meets the keys, and
 * it decides which row a look-up returns when a name occurs more than once. Nothing here changes
 * the table after it is built.
 */
#include "font/dictionary_keys.h"

#include "font/pfb_buffer.h"
#include "font/pfb_file.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

using FD = FontDictionary;
using enum DictionaryPart;

// clang-format off
const FontKey kFontKeys[] = {
    // The clear-text font dictionary.
    {.Name = "FontInfo", .Part = FontDict, .Form = KeyForm::FontInfo, .Count = KeyCount::Always},
    {.Name = "FontName", .Part = FontDict, .Form = KeyForm::Name,
     .Present = &FD::FontNamePresent, .TextField = &FD::FontName, .Before = " /"},
    {.Name = "Encoding", .Part = FontDict, .Form = KeyForm::Encoding, .Count = KeyCount::Always},
    {.Name = "PaintType", .Part = FontDict, .Form = KeyForm::Integer,
     .Present = &FD::PaintTypePresent, .NumberField = &FD::PaintType, .Fixed = "0"},
    {.Name = "FontType", .Part = FontDict, .Form = KeyForm::Integer,
     .Present = &FD::FontTypePresent, .NumberField = &FD::FontType, .Fixed = "1"},
    {.Name = "FontMatrix", .Part = FontDict, .Form = KeyForm::Matrix, .Count = KeyCount::Always},
    {.Name = "UniqueID", .Part = FontDict, .Form = KeyForm::Real,
     .Present = &FD::UniqueIDPresent, .RealField = &FD::UniqueID, .Format = FormatUniqueID},
    {.Name = "FontBBox", .Part = FontDict, .Form = KeyForm::Box, .Count = KeyCount::Always},
    {.Name = "", .Part = FontDict, .Form = KeyForm::Extras},
    {.Name = "Private", .Part = FontDict, .Form = KeyForm::Structure, .Count = KeyCount::Always},
    {.Name = "CharStrings", .Part = FontDict, .Form = KeyForm::Structure,
     .Count = KeyCount::Always},
    {.Name = "FID", .Part = FontDict, .Form = KeyForm::Structure, .Scanned = false,
     .Count = KeyCount::Always},

    // FontInfo.
    {.Name = "version", .Part = FontInfo, .Form = KeyForm::Text, .Present = &FD::VersionPresent,
     .TextField = &FD::Version, .Limit = DICT_TEXT_MAX, .Before = " (",
     .After = ") readonly def", .Absent = "001.001"},
    {.Name = "Notice", .Part = FontInfo, .Form = KeyForm::Text, .Present = &FD::NoticePresent,
     .TextField = &FD::Notice, .Limit = DICT_NOTICE_MAX, .Before = " (",
     .After = ") readonly def", .Count = KeyCount::NotEmpty},
    {.Name = "Copyright", .Part = FontInfo, .Form = KeyForm::Text,
     .Present = &FD::CopyrightPresent, .TextField = &FD::Copyright, .Limit = DICT_NOTICE_MAX,
     .Before = " (", .After = ") readonly def", .Count = KeyCount::NotEmpty},
    {.Name = "FullName", .Part = FontInfo, .Form = KeyForm::Text, .Present = &FD::FullNamePresent,
     .TextField = &FD::FullName, .Limit = DICT_TEXT_MAX, .Before = " (",
     .After = ") readonly def"},
    {.Name = "FamilyName", .Part = FontInfo, .Form = KeyForm::Text,
     .Present = &FD::FamilyNamePresent, .TextField = &FD::FamilyName, .Limit = DICT_TEXT_MAX,
     .Before = " (", .After = ") readonly def"},
    {.Name = "Weight", .Part = FontInfo, .Form = KeyForm::Text, .Present = &FD::WeightPresent,
     .TextField = &FD::Weight, .Limit = DICT_TEXT_MAX, .Before = " (",
     .After = ") readonly def"},
    {.Name = "ItalicAngle", .Part = FontInfo, .Form = KeyForm::Real,
     .Present = &FD::ItalicAnglePresent, .RealField = &FD::ItalicAngle,
     .Format = FormatItalicAngle},
    {.Name = "isFixedPitch", .Part = FontInfo, .Form = KeyForm::Boolean,
     .Present = &FD::IsFixedPitchPresent, .FlagField = &FD::IsFixedPitch},
    {.Name = "UnderlinePosition", .Part = FontInfo, .Form = KeyForm::Integer,
     .Present = &FD::UnderlinePositionPresent, .NumberField = &FD::UnderlinePosition,
     .LastWins = true},
    {.Name = "UnderlineThickness", .Part = FontInfo, .Form = KeyForm::Integer,
     .Present = &FD::UnderlineThicknessPresent, .NumberField = &FD::UnderlineThickness,
     .LastWins = true},
    {.Name = "", .Part = FontInfo, .Form = KeyForm::Extras},

    // Private.
    {.Name = "RD", .Part = Private, .Form = KeyForm::Structure, .Scanned = false, .Before = "",
     .Fixed = "{string currentfile exch readstring pop}executeonly"},
    {.Name = "ND", .Part = Private, .Form = KeyForm::Structure, .Scanned = false, .Before = "",
     .Fixed = "{noaccess def}executeonly"},
    {.Name = "NP", .Part = Private, .Form = KeyForm::Structure, .Scanned = false, .Before = "",
     .Fixed = "{noaccess put}executeonly"},
    {.Name = "BlueValues", .Part = Private, .Form = KeyForm::Blues, .BluesField = &FD::BlueValues,
     .Limit = 7, .Before = " [ ", .After = "] ND"},
    {.Name = "OtherBlues", .Part = Private, .Form = KeyForm::Blues, .BluesField = &FD::OtherBlues,
     .Limit = 5, .Before = " [ ", .After = "] ND"},
    {.Name = "FamilyBlues", .Part = Private, .Form = KeyForm::Blues,
     .BluesField = &FD::FamilyBlues, .Limit = 7, .Scanned = false, .Before = " [ ",
     .After = "] ND"},
    {.Name = "FamilyOtherBlues", .Part = Private, .Form = KeyForm::Blues,
     .BluesField = &FD::FamilyOtherBlues, .Limit = 7, .Scanned = false, .Before = " [ ",
     .After = "] ND"},
    {.Name = "BlueScale", .Part = Private, .Form = KeyForm::Real, .Present = &FD::BlueScalePresent,
     .RealField = &FD::BlueScale, .Format = FormatNineDecimals},
    {.Name = "BlueShift", .Part = Private, .Form = KeyForm::Integer,
     .Present = &FD::BlueShiftPresent, .NumberField = &FD::BlueShift},
    {.Name = "BlueFuzz", .Part = Private, .Form = KeyForm::Integer,
     .Present = &FD::BlueFuzzPresent, .NumberField = &FD::BlueFuzz},
    {.Name = "MinFeature", .Part = Private, .Form = KeyForm::Word,
     .Present = &FD::MinFeaturePresent, .TextField = &FD::MinFeature, .After = " ND",
     .Fixed = "{16 16}"},
    {.Name = "StdHW", .Part = Private, .Form = KeyForm::StdWidth, .Present = &FD::StdHWPresent,
     .NumberField = &FD::StdHW, .Before = " [ ", .After = " ] ND"},
    // Two blanks before ND, as the line has always been written.
    {.Name = "StdVW", .Part = Private, .Form = KeyForm::StdWidth, .Present = &FD::StdVWPresent,
     .NumberField = &FD::StdVW, .Before = " [ ", .After = " ]  ND"},
    {.Name = "StemSnapH", .Part = Private, .Form = KeyForm::StemSnap, .SnapField = &FD::StemSnapH,
     .Limit = 12, .Before = " [ ", .After = "] ND"},
    {.Name = "StemSnapV", .Part = Private, .Form = KeyForm::StemSnap, .SnapField = &FD::StemSnapV,
     .Limit = 12, .Before = " [ ", .After = "] ND"},
    {.Name = "ForceBold", .Part = Private, .Form = KeyForm::Boolean,
     .Present = &FD::ForceBoldPresent, .FlagField = &FD::ForceBold, .Absent = "false"},
    {.Name = "", .Part = Private, .Form = KeyForm::Extras},
    {.Name = "password", .Part = Private, .Form = KeyForm::Integer,
     .Present = &FD::PasswordPresent, .NumberField = &FD::Password, .Fixed = "5839"},
    // The clear text's UniqueID again, for interpreters that look for it here.
    {.Name = "UniqueID", .Part = Private, .Form = KeyForm::Real, .Present = &FD::UniqueIDPresent,
     .RealField = &FD::UniqueID, .Format = FormatUniqueID, .ClearLineEnd = true},
    {.Name = "Source", .Part = Private, .Form = KeyForm::Text, .Present = &FD::SourcePresent,
     .TextField = &FD::Source, .Limit = DICT_TEXT_MAX, .Scanned = false, .Before = " (",
     .After = ") readonly def"},
    {.Name = "Erode", .Part = Private, .Form = KeyForm::Erode, .Scanned = false,
     .Count = KeyCount::Always},
    {.Name = "OtherSubrs", .Part = Private, .Form = KeyForm::OtherSubrs,
     .Count = KeyCount::Always},
    {.Name = "Subrs", .Part = Private, .Form = KeyForm::Subrs, .Count = KeyCount::Always},
    // Read by the program parser; the writer's programs always have four
    // lenIV bytes and use the RD, ND and NP forms.
    {.Name = "lenIV", .Part = Private, .Form = KeyForm::Structure, .Scanned = false,
     .Count = KeyCount::Never},
    {.Name = "-|", .Part = Private, .Form = KeyForm::Structure, .Scanned = false,
     .Count = KeyCount::Never},
    {.Name = "|-", .Part = Private, .Form = KeyForm::Structure, .Scanned = false,
     .Count = KeyCount::Never},
    {.Name = "|", .Part = Private, .Form = KeyForm::Structure, .Scanned = false,
     .Count = KeyCount::Never},
};
// clang-format on

bool SameName(std::string_view upper, const char* name) {
    // Compares by upper-casing the table's name only; the other side must arrive in upper case
    // already. "STDHW" matches the row StdHW, while "StdHW" fails at its second character, where
    // 't' meets 'T'. Signs such as those in "-|" pass through toupper unchanged.
    size_t n = 0;
    for (; name[n] != '\0'; ++n) {
        // The length test has to come first, since a string_view has no closing zero to stop at:
        // with "STD" against StdHW, index 3 is already outside the view. The cast to unsigned char
        // is needed because toupper is undefined for negative values other than EOF, which a plain
        // char above 127 can give.
        if (n >= upper.size() ||
            upper[n] != static_cast<char>(std::toupper(static_cast<unsigned char>(name[n])))) {
            return false;
        }
    }
    // The loop proves only that the table's name is a prefix, so the lengths must agree as well:
    // "STDHWX" passes all five characters of StdHW and is refused here, 5 against 6. The test for
    // n > 0 keeps the rows with an empty name, which mark the place of the extras, from matching
    // an empty search text.
    return n == upper.size() && n > 0;
}

} // namespace

// The span takes its length from the array, so a new row needs no count to be updated. A walk also
// meets rows that are not ordinary keys: those with an empty name, those counted as Never, and
// UniqueID twice, once for the clear text and once for Private. Callers have to choose by Part,
// Form and Count.
std::span<const FontKey> FontKeys() {
    return kFontKeys;
}

// Searches from the top and ignores the dictionary a key belongs to, so the first row of a name
// wins. For "UNIQUEID" that is the FontDict row; the Private row, with its ClearLineEnd, is
// reached only by walking FontKeys. A new row that reuses a name must therefore stand after the
// one that look-ups should find.
const FontKey* FindFontKey(std::string_view upperName) {
    auto it = std::find_if(std::begin(kFontKeys), std::end(kFontKeys),
                           [&](const FontKey& k) { return SameName(upperName, k.Name); });
    // The pointer leads into the constant table, so it stays valid while the program runs and must
    // not be freed.
    return it == std::end(kFontKeys) ? nullptr : &*it;
}

// False has two meanings here: the name is not in the table, or its row has Scanned switched off.
// "BLUEVALUES" gives true, but "FAMILYBLUES" and "LENIV" give false although both have rows. A
// caller that wants to know whether a key has a row at all must ask FindFontKey.
bool IsKnownFontKey(std::string_view upperName) {
    const FontKey* key = FindFontKey(upperName);
    // The null test stands first because an unknown name has no row whose flag could be read.
    return key != nullptr && key->Scanned;
}
