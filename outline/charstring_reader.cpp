// The charstring reader: one command per operator, subroutine chains,
// flex collection, hint sets, seac components.
#include "outline/charstring_reader.h"

#include "common/window_routines.h"
#include "font/charstring_encoder.h"
#include "font/encoding_table.h"
#include "font/type1_font.h"
#include "outline/curve_command.h"
#include "outline/display_list.h"
#include "outline/endchar_commands.h"
#include "outline/flex_command.h"
#include "outline/hint_commands.h"
#include "outline/line_commands.h"
#include "outline/moveto_command.h"
#include "platform/kernel.h"
#include "platform/user.h"

#include <algorithm>

std::string SeacBaseName;
std::string SeacAccentName;

CharstringReader::CharstringReader(EditRecord& record, Type1Font* font)
    : Record(record), Font(font) {}

void CharstringReader::ResetCharstringReader() {
    Ops.ClearOperands();
    Operands.ClearOperands();
    SubrCallStack.ResetBoundedStack();
    Record.ReadingComponent = 0;
    Record.SubpathStart = {0, 0};
    ExactPoint{}.MakeCurrent(Record);
    Record.IsCompositeFlag = 0;
    CharstringReadMode = 1;
}

int CharstringReader::ReadCharstring(CommandCollection& list, const GlyphProgram& program) {
    Target = &list;
    Levels.assign(1, Level{});
    int result = Run(program);
    Target = nullptr;
    return result;
}

int CharstringReader::RereadCommandList() {
    EditRecord& r = Record;
    if (!r.CharacterLoaded)
        return 0;
    GlyphProgram scratch("", 1000);
    // A list that no longer fits one charstring keeps its commands.
    if (EncodeCommandList(r.CommandList) != 0 || Encoder.StoreEncoded(scratch) != 0)
        return -1;
    FreeDisplayList(r.DisplayList);
    r.CommandList.FreeAll();
    Operands.ClearOperands();
    SubrCallStack.ResetBoundedStack();
    GlyphDCScope drawing(r, r.OwnerWindow);
    r.SubpathStart = {0, 0};
    ExactPoint{}.MakeCurrent(r);
    CharstringReadMode = 1;
    return ReadCharstring(r.CommandList, scratch);
}

const GlyphProgram* CharstringReader::Subroutine(int number) {
    return Font ? Font->SubrAt(number) : nullptr;
}

bool CharstringReader::EnterSubroutine(int n) {
    const bool replacement = ReplacementCall;
    ReplacementCall = false;
    if (replacement) {
        // Subroutines 0..3 hold no hint set: the set's stems follow in the
        // caller. A set whose subroutine is missing is read as empty.
        if ((n >= 0 && n <= 3) || !Subroutine(n))
            return false;
        Level inner;
        inner.hintSet = true;
        inner.callerChain = SubrCallStack;
        SubrCallStack.ResetBoundedStack();
        SubrCallStack.SequenceCounter = inner.callerChain.SequenceCounter;
        Levels.push_back(inner);
        return true;
    }
    if (n >= 0 && n <= 3) {
        // The flex and hint-replacement subroutines are never read.
        if (n == FLEX_START_SUBR) {
            CharstringReadMode = 0;
        } else if (n == FLEX_END_SUBR) {
            HandOver(FLEX_OPERANDS);
            Append(std::make_unique<FlexCommand>(Record, KIND_FLEX));
            CharstringReadMode = 1;
        }
        return false;
    }
    Level& caller = Levels.back();
    Level inner;
    // A second call of the same subroutine right after the first is read
    // under the caller's chain, so that it is written back expanded.
    if (!(caller.afterCallsubr && caller.previousSubr == n))
        inner.pushed = SubrCallStack.PushTop(static_cast<int16_t>(n)) > 0;
    Levels.push_back(inner);
    return true;
}

void CharstringReader::LeaveSubroutine(int n) {
    if (Levels.size() > 1) {
        Level& inner = Levels.back();
        if (inner.pushed)
            SubrCallStack.PopTop();
        if (inner.hintSet) {
            // Sequence numbers stay unique over the whole glyph.
            const int16_t sequence = SubrCallStack.SequenceCounter;
            SubrCallStack = inner.callerChain;
            SubrCallStack.SequenceCounter = std::max(sequence, SubrCallStack.SequenceCounter);
        }
        Levels.pop_back();
    }
    Levels.back().afterCallsubr = true;
    Levels.back().previousSubr = n;
}

void CharstringReader::OperatorRead(int op) {
    if (op != CS_CALLSUBR)
        Levels.back().afterCallsubr = false;
    // Only the pop and callsubr of a hint replacement follow its othersubr call.
    if (op != CS_POP && op != CS_CALLSUBR && op != CS_CALLOTHERSUBR)
        ReplacementCall = false;
}

void CharstringReader::HandOver(int count) {
    Ops.MoveTopTo(Operands, count);
}

void CharstringReader::Append(OwnedCommand command) {
    // A hint set without stems leaves the set before it in force.
    NewHintSet = false;
    Target->Insert(std::move(command));
}

template <class Stem> void CharstringReader::AppendStems(int count) {
    // The stems at the head of the glyph are its first set, wherever they stand.
    const bool later = NewHintSet && std::any_of(Target->begin(), Target->end(), [](auto* c) {
                           return c->Kind != KIND_HSBW && c->Name != "sbw";
                       });
    NewHintSet = false;
    // Each stem takes its own pair, so that hstem3 and vstem3 give their
    // stems in the order they are written.
    std::vector<double> pairs(static_cast<size_t>(2 * count));
    for (size_t i = pairs.size(); i-- > 0;)
        pairs[i] = Ops.PopOperand();
    for (int k = 0; k < count; ++k) {
        Operands.PushOperand(pairs[static_cast<size_t>(2 * k)]);
        Operands.PushOperand(pairs[static_cast<size_t>(2 * k + 1)]);
        auto stem = std::make_unique<Stem>(Record);
        stem->StartsHintSet = later && k == 0;
        Target->Insert(std::move(stem));
    }
}

void CharstringReader::ReadHintReplacement() {
    if (Ops.OperandCount() < 3)
        return;
    const double which = Ops.PopOperand();
    const double count = Ops.PopOperand();
    if (count != 1) {
        // Not the replacement's form: the operands stay as they were.
        Ops.PushOperand(count);
        Ops.PushOperand(which);
        return;
    }
    ReplacementCall = true;
    NewHintSet = true;
}

void CharstringReader::ReadMoveto(int op) {
    const int16_t kind = static_cast<int16_t>(op); // the kinds of moves are their codes
    if (CharstringReadMode == 0) {
        // Inside a flex the moves only leave their deltas for the flex.
        if (kind == KIND_VMOVETO) {
            double dy = Ops.PopOperand();
            Ops.PushOperand(0);
            Ops.PushOperand(dy);
        } else if (kind == KIND_HMOVETO) {
            Ops.PushOperand(0);
        }
        return;
    }
    if (SubpathOpen)
        Append(std::make_unique<ClosepathCommand>(Record));
    HandOver(CharstringOperandCount(op));
    Append(std::make_unique<MovetoCommand>(Record, kind));
}

void CharstringReader::Blend() {
    int which = PopInt();
    PopInt(); // the argument count: eight masters are assumed
    int results = which - 13;
    std::vector<double> kept(results);
    for (int r = results - 1; r >= 0; --r) {
        double secondPopped = 0;
        for (int k = 0; k < 7; ++k) {
            double d = Ops.PopOperand();
            if (k == 1)
                secondPopped = d;
        }
        kept[r] = secondPopped;
    }
    std::vector<double> base(results);
    for (int r = results - 1; r >= 0; --r)
        base[r] = Ops.PopOperand();
    for (int r = 0; r < results; ++r)
        Ops.PushOperand(base[r] + kept[r]);
}

int CharstringReader::ReadComponent(const std::string& name, CommandCollection& list) {
    if (!Font)
        return 0;
    const GlyphProgram* program = Font->FindGlyphProgram(name);
    if (!program)
        return 0;
    CommandCollection* saved = Target;
    Target = &list;
    Levels.push_back(Level{});
    int result = RunComponent(*program);
    Levels.pop_back();
    Target = saved;
    return result;
}

CharstringInterpreter::Step CharstringReader::ReadSeac() {
    if (InComponent) {
        // A seac inside a seac component is an error of the glyph.
        PendingError = CS_ERROR_NESTED_SEAC;
        return Step::Stop;
    }
    EditRecord& r = Record;
    r.IsCompositeFlag = 1;
    int achar = PopInt();
    int bchar = PopInt();
    r.SeacAdy = PopInt16();
    r.SeacAdx = PopInt16();
    r.SeacAsb = PopInt16();
    r.ReadingComponent = 1;
    CommandCollection baseList, accentList;
    baseList.reserve(10);
    accentList.reserve(10);
    int result = 0;
    SeacBaseName = StandardEncodingTable.NameOfCode(bchar);
    if (!SeacBaseName.empty())
        result = ReadComponent(SeacBaseName, baseList);
    SeacAccentName = StandardEncodingTable.NameOfCode(achar);
    if (result == 0 && !SeacAccentName.empty()) {
        r.AccentMovePending = 1;
        result = ReadComponent(SeacAccentName, accentList);
        r.AccentMovePending = 0;
    }
    r.ReadingComponent = 0;
    if (Font && result == 0) {
        // The metrics pass runs on a stack of its own.
        int16_t width = 0, sidebearing = 0;
        if (Font->GetGlyphMetrics(SeacAccentName, width, sidebearing) == 0)
            r.SeacAsb = sidebearing;
    }
    auto* seac = Target->Insert(std::make_unique<SeacCommand>(
        r, KIND_SEAC, std::move(baseList), std::move(accentList), SeacBaseName, SeacAccentName));
    seac->SetAccentOffset(r.SeacAdx, r.SeacAdy);
    if (result != 0)
        PendingError = result;
    return Step::Continue;
}

CharstringInterpreter::Step CharstringReader::Operator(int op) {
    EditRecord& r = Record;
    switch (op) {
    case CS_HSTEM:
        AppendStems<HStemCommand>(1);
        break;
    case CS_VSTEM:
        AppendStems<VStemCommand>(1);
        break;
    case CS_VMOVETO:
    case CS_RMOVETO:
    case CS_HMOVETO:
        ReadMoveto(op);
        break;
    case CS_RLINETO:
    case CS_HLINETO:
    case CS_VLINETO:
        HandOver(CharstringOperandCount(op));
        Append(std::make_unique<LinetoCommand>(r, static_cast<int16_t>(op)));
        break;
    case CS_RRCURVETO:
    case CS_VHCURVETO:
    case CS_HVCURVETO:
        HandOver(CharstringOperandCount(op));
        Append(std::make_unique<CurvetoCommand>(r, static_cast<int16_t>(op)));
        break;
    case CS_CLOSEPATH:
        if (!Target->empty() && IsMovetoKind(Target->back()->Kind)) {
            // An empty subpath: the closepath takes its moveto away.
            Target->FreeBack();
            SubpathOpen = 0;
        } else {
            Append(std::make_unique<ClosepathCommand>(r));
        }
        break;
    case CS_HSBW:
        if (r.ReadingComponent) {
            DropOperands(op);
        } else {
            HandOver(CharstringOperandCount(op));
            Append(std::make_unique<HsbwCommand>(r));
        }
        break;
    case CS_ENDCHAR:
        if (SubpathOpen)
            Append(std::make_unique<ClosepathCommand>(r));
        Append(std::make_unique<EndcharCommand>(r));
        return Step::Stop;
    case CS_VSTEM3:
        AppendStems<VStemCommand>(3);
        break;
    case CS_HSTEM3:
        AppendStems<HStemCommand>(3);
        break;
    case CS_SEAC:
        return ReadSeac();
    case CS_SBW:
        if (r.ReadingComponent) {
            DropOperands(op);
        } else {
            HandOver(CharstringOperandCount(op));
            Append(std::make_unique<SbwCommand>(r));
        }
        break;
    case CS_CALLOTHERSUBR: {
        double top = Ops.PopOperand();
        Ops.PushOperand(top);
        int which = static_cast<int>(RoundToInt16(top)) & 0xFF;
        if (which >= 14 && which <= 17)
            Blend();
        else if (which == 18)
            MessageBeep(0);
        else if (top == HINT_REPLACEMENT_OTHERSUBR)
            ReadHintReplacement();
        break;
    }
    default:
        break; // dotsection, pop, setcurrentpoint and unknown operators
    }
    return Step::Continue;
}

int EncodeCommandList(const CommandCollection& list) {
    Encoder.ResetEncoder();
    for (OutlineCommand* c : list)
        c->EncodeCommand();
    return Encoder.EncoderOverflowed() ? -1 : 0;
}
