// Contents of the fixed name tables and the lookups both ways.
#include "font/encoding_table.h"

#include <string_view>
#include <vector>

namespace {

// NameOfCode returns a reference, so its answer for a code out of range needs a string that
// outlives the call.
const std::string kEmpty;

// A fixed set of blanks, independent of the locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Fills consecutive codes from `first` with the blank-separated names; "-"
// leaves a code empty. (Split by hand: the tables are built before main, and
// a string stream costs more than the rest of the start-up.)
void Fill(EncodingTable& t, int first, const char* names) {
    int code = first;
    const char* p = names;
    while (true) {
        // Runs of blanks count as one separator, so the string literals below may be broken
        // anywhere between two names.
        while (IsBlank(*p))
            ++p;
        if (*p == '\0')
            break;
        const char* end = p;
        while (*end != '\0' && !IsBlank(*end))
            ++end;
        std::string_view name(p, static_cast<size_t>(end - p));
        // A "-" stores an empty name rather than skipping the code, so it also erases what an
        // earlier Fill or a base table put there. The key tables rely on this.
        t.SetName(code, name == "-" ? std::string() : std::string(name));
        // The code has no upper check here; SetName drops names that would land past 255.
        ++code;
        p = end;
    }
}

// 95 names for codes 32 to 126. Position is the only link between a name and its code, so adding
// or removing one shifts all that follow.
const char* kAscii =
    "space exclam quotedbl numbersign dollar percent ampersand quotesingle parenleft parenright "
    "asterisk plus comma hyphen period slash zero one two three four five six seven eight nine "
    "colon semicolon less equal greater question at A B C D E F G H I J K L M N O P Q R S T U V "
    "W X Y Z bracketleft backslash bracketright asciicircum underscore grave a b c d e f g h i j "
    "k l m n o p q r s t u v w x y z braceleft bar braceright asciitilde";

// 95 names for codes 161 to 255. "hyphen" stands here for 173 as well as in the ASCII list for 45,
// and a lookup by name finds 45.
const char* kLatin1 =
    "exclamdown cent sterling currency yen brokenbar section dieresis copyright ordfeminine "
    "guillemotleft logicalnot hyphen registered macron degree plusminus twosuperior "
    "threesuperior acute mu paragraph periodcentered cedilla onesuperior ordmasculine "
    "guillemotright onequarter onehalf threequarters questiondown Agrave Aacute Acircumflex "
    "Atilde Adieresis Aring AE Ccedilla Egrave Eacute Ecircumflex Edieresis Igrave Iacute "
    "Icircumflex Idieresis Eth Ntilde Ograve Oacute Ocircumflex Otilde Odieresis multiply "
    "Oslash Ugrave Uacute Ucircumflex Udieresis Yacute Thorn germandbls agrave aacute "
    "acircumflex atilde adieresis aring ae ccedilla egrave eacute ecircumflex edieresis igrave "
    "iacute icircumflex idieresis eth ntilde ograve oacute ocircumflex otilde odieresis divide "
    "oslash ugrave uacute ucircumflex udieresis yacute thorn ydieresis";

// 128 names for codes 127 to 254; 255 stays without a name.
const char* kCodePage437High =
    "SM790000 Ccedilla udieresis eacute acircumflex adieresis agrave aring ccedilla ecircumflex "
    "edieresis egrave idieresis icircumflex igrave Adieresis Aring Eacute ae AE ocircumflex "
    "odieresis ograve ucircumflex ugrave ydieresis Odieresis Udieresis cent sterling yen Pts "
    "florin aacute iacute oacute uacute ntilde Ntilde ordfeminine ordmasculine questiondown "
    "SM680000 logicalnot onehalf onequarter exclamdown guillemotleft guillemotright SF140000 "
    "SF150000 SF160000 SF110000 SF090000 SF190000 SF200000 SF210000 SF220000 SF230000 SF240000 "
    "SF250000 SF260000 SF270000 SF280000 SF030000 SF020000 SF070000 SF060000 SF080000 SF100000 "
    "SF050000 SF360000 SF370000 SF380000 SF390000 SF400000 SF410000 SF420000 SF430000 SF440000 "
    "SF450000 SF460000 SF470000 SF480000 SF490000 SF500000 SF510000 SF520000 SF530000 SF540000 "
    "SF040000 SF010000 SF610000 SF570000 SF580000 SF590000 SF600000 alpha beta Gamma pi Sigma "
    "sigma mu nu Phi Theta Omega delta infinity emptyset element intersection equivalence "
    "plusminus greaterequal lessequal integraltp integralbt divide approxequal degree "
    "periodcentered bullet radical nsuperior twosuperior filledbox";

} // namespace

// The reference points into the table itself, so a later SetName or Clear changes what the caller
// sees through it, and it must not outlive the table.
const std::string& EncodingTable::NameOfCode(int code) const {
    if (code < 0 || code >= ENCODING_CODES)
        return kEmpty;
    return GlyphNames[code];
}

int EncodingTable::CodeOfName(const std::string& name) const {
    if (name.empty())
        return -1;
    // Codes 32..255 first, as the printable codes always were; then 0..31.
    for (int i = 0; i < ENCODING_CODES; ++i) {
        // The sum wraps round: i = 0 gives code 32, i = 223 gives 255, i = 224 gives 0 and i = 255
        // gives 31. Comparing first characters below rejects most names cheaply.
        int code = (i + 32) % ENCODING_CODES;
        const std::string& n = GlyphNames[code];
        if (!n.empty() && n[0] == name[0] && n == name)
            return code;
    }
    return -1;
}

// The keys are views of the table's own strings, not copies. Renaming a code or destroying the
// table leaves them pointing at changed or freed text, so a changed table needs a new index.
EncodingCodeIndex::EncodingCodeIndex(const EncodingTable& table) {
    codes_.reserve(ENCODING_CODES);
    // The order of CodeOfName's walk: the first code of a name wins.
    for (int i = 0; i < ENCODING_CODES; ++i) {
        int code = (i + 32) % ENCODING_CODES;
        const std::string& n = table.GlyphNames[code];
        // Empty names stay out, so looking up an empty name gives -1 as in the table's own
        // CodeOfName. emplace leaves an existing key alone, which is what lets the first code win.
        if (!n.empty())
            codes_.emplace(n, code);
    }
}

int EncodingCodeIndex::CodeOfName(std::string_view name) const {
    auto it = codes_.find(name);
    return it == codes_.end() ? -1 : it->second;
}

// Ignoring codes out of range is what keeps an overlong list in Fill from writing past the array.
void EncodingTable::SetName(int code, const std::string& name) {
    if (code >= 0 && code < ENCODING_CODES)
        GlyphNames[code] = name;
}

void EncodingTable::Clear() {
    for (auto& n : GlyphNames)
        n.clear();
}

EncodingTable MakeEmptyEncoding() {
    return EncodingTable{};
}

// Codes between the runs, such as 141 to 144 or 160, stay empty.
EncodingTable MakeWinAnsiTable() {
    EncodingTable t;
    Fill(t, 32, kAscii);
    Fill(t, 130,
         "quotesinglbase florin quotedblbase ellipsis dagger daggerdbl circumflex "
         "perthousand Scaron guilsinglleft OE");
    Fill(t, 145,
         "quoteleft quoteright quotedblleft quotedblright bullet endash emdash tilde "
         "trademark scaron guilsinglright oe");
    t.SetName(159, "Ydieresis");
    Fill(t, 161, kLatin1);
    return t;
}

EncodingTable MakeStandardEncodingTable() {
    EncodingTable t;
    Fill(t, 32, kAscii);
    // StandardEncoding has curly quotes at 39 and 96, where the ASCII list puts quotesingle and
    // grave. These two lines must follow the Fill that they correct; the displaced names come back
    // at 169 and 193.
    t.SetName(39, "quoteright");
    t.SetName(96, "quoteleft");
    // Each "-" holds the place of an unused code. The first stands for 176, so that endash falls
    // on 177.
    Fill(t, 161,
         "exclamdown cent sterling fraction yen florin section currency quotesingle "
         "quotedblleft guillemotleft guilsinglleft guilsinglright fi fl - endash dagger "
         "daggerdbl periodcentered - paragraph bullet quotesinglbase quotedblbase "
         "quotedblright guillemotright ellipsis perthousand - questiondown - grave acute "
         "circumflex tilde macron breve dotaccent dieresis - ring cedilla - hungarumlaut "
         "ogonek caron emdash");
    t.SetName(225, "AE");
    t.SetName(227, "ordfeminine");
    Fill(t, 232, "Lslash Oslash OE ordmasculine");
    t.SetName(241, "ae");
    t.SetName(245, "dotlessi");
    Fill(t, 248, "lslash oslash oe germandbls");
    return t;
}

// Unlike the tables at the end, this one can be changed, and it has no names until something fills
// it.
EncodingTable EncodingWorkCopy;

// Builds a new table instead of copying the StandardEncodingTable global, so it also works before
// that global has been constructed. The caller may edit the result freely.
EncodingTable MakeStandardEncodingCopy() {
    return MakeStandardEncodingTable();
}

EncodingTable MakeSymbolTable() {
    EncodingTable t;
    Fill(t, 32,
         "space exclam universal numbersign existential percent ampersand suchthat parenleft "
         "parenright asteriskmath plus comma minus period slash zero one two three four five six "
         "seven eight nine colon semicolon less equal greater question congruent Alpha Beta Chi "
         "Delta Epsilon Phi Gamma Eta Iota theta1 Kappa Lambda Mu Nu Omicron Pi Theta Rho Sigma "
         "Tau Upsilon sigma1 Omega Xi Psi Zeta bracketleft therefore bracketright perpendicular "
         "underscore radicalex alpha beta chi delta epsilon phi gamma eta iota phi1 kappa lambda "
         "mu nu omicron pi theta rho sigma tau upsilon omega1 omega xi psi zeta braceleft bar "
         "braceright similar");
    // The single "-" keeps 240 empty and puts angleright on 241; the run ends at 254.
    Fill(t, 161,
         "Upsilon1 minute lessequal fraction infinity florin club diamond heart spade arrowboth "
         "arrowleft arrowup arrowright arrowdown degree plusminus second greaterequal multiply "
         "proportional partialdiff bullet divide notequal equivalence approxequal ellipsis "
         "arrowvertex arrowhorizex carriagereturn aleph Ifraktur Rfraktur weierstrass "
         "circlemultiply circleplus emptyset intersection union propersuperset reflexsuperset "
         "notsubset propersubset reflexsubset element notelement angle gradient registerserif "
         "copyrightserif trademarkserif product radical dotmath logicalnot logicaland logicalor "
         "arrowdblboth arrowdblleft arrowdblup arrowdblright arrowdbldown lozenge angleleft "
         "registersans copyrightsans trademarksans summation parenlefttp parenleftex "
         "parenleftbt bracketlefttp bracketleftex bracketleftbt bracelefttp braceleftmid "
         "braceleftbt braceex - angleright integral integraltp integralex integralbt "
         "parenrighttp parenrightex parenrightbt bracketrighttp bracketrightex bracketrightbt "
         "bracerighttp bracerightmid bracerightbt");
    return t;
}

EncodingTable MakeCodePage437Table() {
    EncodingTable t;
    Fill(t, 32, kAscii);
    Fill(t, 127, kCodePage437High);
    return t;
}

EncodingTable MakeCodePage850Table() {
    // Codes not listed keep their code page 437 name, such as degree at 248.
    EncodingTable t = MakeCodePage437Table();
    // Some entries move a name rather than add one: cent leaves 155 to oslash and returns at 189.
    // Others repeat an ASCII name, as equal at 242, and a lookup by name still gives the lower
    // code, here 61.
    const std::pair<int, const char*> changes[] = {
        {155, "oslash"},        {157, "Oslash"},        {158, "multiply"},    {169, "registered"},
        {181, "Aacute"},        {182, "Acircumflex"},   {183, "Agrave"},      {184, "copyright"},
        {189, "cent"},          {190, "yen"},           {198, "atilde"},      {199, "Atilde"},
        {207, "currency"},      {208, "delta"},         {209, "Eth"},         {210, "Ecircumflex"},
        {211, "Edieresis"},     {212, "Egrave"},        {213, "quotesingle"}, {214, "Iacute"},
        {215, "Icircumflex"},   {216, "Idieresis"},     {221, "brokenbar"},   {222, "Igrave"},
        {224, "Oacute"},        {225, "germandbls"},    {226, "Ocircumflex"}, {227, "Ograve"},
        {228, "otilde"},        {229, "Otilde"},        {231, "thorn"},       {232, "Thorn"},
        {233, "Uacute"},        {234, "Ucircumflex"},   {235, "Ugrave"},      {236, "yacute"},
        {237, "Yacute"},        {238, "macron"},        {239, "acute"},       {240, "minus"},
        {242, "equal"},         {243, "threequarters"}, {244, "paragraph"},   {245, "section"},
        {247, "breve"},         {249, "dieresis"},      {250, "dotaccent"},   {251, "onesuperior"},
        {252, "threesuperior"},
    };
    for (const auto& [code, name] : changes)
        t.SetName(code, name);
    return t;
}

EncodingTable MakeCharLabelTable() {
    EncodingTable t = MakeWinAnsiTable();
    // Labels each code with its own character. This works for codes below 128 only, where one byte
    // is a complete UTF-8 character.
    auto self = [&t](int from, int to) {
        for (int c = from; c <= to; ++c)
            t.SetName(c, std::string(1, static_cast<char>(c)));
    };
    // The gaps between the ranges matter: letters already are their own names, 44 and 59 keep
    // "comma" and "semicolon", and the rest get a label of their own below.
    self(33, 38);
    self(40, 43);
    self(45, 45);
    self(47, 57);
    self(60, 64);
    self(91, 95);
    self(123, 126);
    // SetName stores text as it is, so the trailing blanks survive; Fill would split them off.
    t.SetName(32, "Space    ");
    t.SetName(39, "quoteright");
    t.SetName(46, "Punkt");
    t.SetName(58, "colon      ");
    t.SetName(96, "quotesingle");
    t.SetName(131, "Florin");
    t.SetName(133, "Ellipsis");
    // Through SetName a "-" is a real label, not the empty mark it is in Fill. Code 45 has the
    // same label, so a lookup of "-" gives 45.
    t.SetName(173, "-");
    t.SetName(176, "Grad");
    // The characters themselves, as the program holds text (UTF-8).
    t.SetName(167, "\u00a7");
    t.SetName(178, "\u00b2");
    t.SetName(179, "\u00b3");
    t.SetName(180, "\u00b4");
    t.SetName(181, "\u00b5");
    t.SetName(182, "\u00b6");
    return t;
}

// Codes stand for keys here, not for characters: 65 to 90 give the small letters. Codes that no
// step touches keep their Windows ANSI name, such as comma at 44, so CodeOfName("comma") gives 44
// and not 110, 180 or 188.
EncodingTable MakeGermanKeyTable() {
    EncodingTable t = MakeWinAnsiTable();
    auto empty = [&t](int from, int to) {
        for (int c = from; c <= to; ++c)
            t.SetName(c, std::string());
    };
    empty(33, 40);
    Fill(t, 65, "a b c d e f g h i j k l m n o p q r s t u v w x y z");
    // Covers 96 to 106: the ten digits, then multiply. 107 to 109 keep the k, l and m of the base
    // table.
    Fill(t, 96, "zero one two three four five six seven eight nine multiply");
    t.SetName(110, "comma");
    t.SetName(111, "divide");
    empty(114, 123);
    empty(130, 140);
    empty(145, 145);
    // Here "-" does erase: 149, 153 and 156 lose the bullet, trademark and oe of the base table.
    Fill(t, 146,
         "acute circumflex tilde - breve dotaccent dieresis - ring cedilla - "
         "hungarumlaut ogonek caron");
    empty(162, 168);
    t.SetName(180, "comma");
    Fill(t, 186, "udieresis - comma - period numbersign odieresis");
    Fill(t, 219, "germandbls asciicircum acute adieresis");
    t.SetName(226, "less");
    return t;
}

// Starts from the unshifted keys and replaces only what differs, so the digits at 96 to 105 and
// the comma at 110 carry over. A change to the unshifted table shows here too, unless the code is
// set again below.
EncodingTable MakeGermanShiftKeyTable() {
    EncodingTable t = MakeGermanKeyTable();
    Fill(t, 48,
         "equal exclam quotedbl section dollar percent ampersand slash parenleft "
         "parenright");
    Fill(t, 65, "A B C D E F G H I J K L M N O P Q R S T U V W X Y Z");
    // multiply and divide are taken out again, as this table gives those two keys no name.
    t.SetName(106, std::string());
    t.SetName(111, std::string());
    t.SetName(180, "semicolon");
    // Fills 187 and 189 as well, which are empty without shift.
    Fill(t, 186, "Udieresis asterisk semicolon underscore colon quotesingle Odieresis");
    Fill(t, 219, "question degree grave Adieresis");
    t.SetName(226, "greater");
    return t;
}

// Codes are places in a list: aacute is 101 here but 225 in Windows ANSI. Each run has its small
// letters first and the capitals after them in the same order, so Aacute follows six places later
// at 107. There is no base table, so the gaps between runs are empty.
EncodingTable MakeAccentedLetterTable() {
    EncodingTable t;
    Fill(t, 101,
         "aacute eacute iacute oacute uacute yacute Aacute Eacute Iacute Oacute "
         "Uacute Yacute");
    Fill(t, 121, "scaron zcaron Scaron Zcaron");
    Fill(t, 131,
         "acircumflex ecircumflex icircumflex ocircumflex ucircumflex Acircumflex "
         "Ecircumflex Icircumflex Ocircumflex Ucircumflex");
    Fill(t, 151,
         "adieresis edieresis idieresis odieresis udieresis ydieresis Adieresis "
         "Edieresis Idieresis Odieresis Udieresis Ydieresis");
    Fill(t, 171, "agrave egrave igrave ograve ugrave Agrave Egrave Igrave Ograve Ugrave");
    Fill(t, 191, "aring Aring");
    Fill(t, 201, "atilde ntilde otilde Atilde Ntilde Otilde");
    return t;
}

// Each maker starts from another maker's result, not from one of these globals, so their order
// here does not matter. Static objects in other source files cannot count on finding them built,
// as C++ leaves the order between files open.
const EncodingTable WinAnsiTable = MakeWinAnsiTable();
const EncodingTable StandardEncodingTable = MakeStandardEncodingTable();
const EncodingTable SymbolTable = MakeSymbolTable();
const EncodingTable CodePage437Table = MakeCodePage437Table();
const EncodingTable CodePage850Table = MakeCodePage850Table();
const EncodingTable CharLabelTable = MakeCharLabelTable();
const EncodingTable GermanKeyTable = MakeGermanKeyTable();
const EncodingTable GermanShiftKeyTable = MakeGermanShiftKeyTable();
