// Charstring tokens and the shared interpretation loop.
#include "font/charstring_decoder.h"

#include <cmath>
#include <limits>

std::string CharstringOperatorName(int op) {
    switch (op) {
    case CS_HSTEM:
        return "hstem";
    case CS_VSTEM:
        return "vstem";
    case CS_VMOVETO:
        return "vmoveto";
    case CS_RLINETO:
        return "rlineto";
    case CS_HLINETO:
        return "hlineto";
    case CS_VLINETO:
        return "vlineto";
    case CS_RRCURVETO:
        return "rrcurveto";
    case CS_CLOSEPATH:
        return "closepath";
    case CS_CALLSUBR:
        return "callsubr";
    case CS_RETURN:
        return "return";
    case CS_HSBW:
        return "hsbw";
    case CS_ENDCHAR:
        return "endchar";
    case CS_RMOVETO:
        return "rmoveto";
    case CS_HMOVETO:
        return "hmoveto";
    case CS_VHCURVETO:
        return "vhcurveto";
    case CS_HVCURVETO:
        return "hvcurveto";
    case CS_DOTSECTION:
        return "dotsection";
    case CS_VSTEM3:
        return "vstem3";
    case CS_HSTEM3:
        return "hstem3";
    case CS_SEAC:
        return "seac";
    case CS_SBW:
        return "sbw";
    case CS_DIV:
        return "div";
    case CS_CALLOTHERSUBR:
        return "callothersubr";
    case CS_POP:
        return "pop";
    case CS_SETCURRENTPOINT:
        return "setcurrentpoint";
    default:
        if (op >= CS_ESCAPED)
            return "escape" + std::to_string(op - CS_ESCAPED);
        return "op" + std::to_string(op);
    }
}

int CharstringInterpreter::PopInt() {
    double v = Ops.PopOperand();
    if (std::isnan(v))
        return 0;
    double r = std::round(v);
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        return -1; // never a usable number or code
    return static_cast<int>(r);
}

int CharstringInterpreter::Run(const GlyphProgram& program) {
    // Values left by an earlier charstring must not reach this one.
    Ops.ClearOperands();
    Stopped = false;
    PendingError = 0;
    InComponent = false;
    return RunProgram(program, 0);
}

int CharstringInterpreter::RunComponent(const GlyphProgram& component) {
    if (InComponent) {
        PendingError = CS_ERROR_NESTED_SEAC;
        return PendingError;
    }
    InComponent = true;
    bool wasStopped = Stopped;
    Stopped = false;
    int result = RunProgram(component, 0);
    Stopped = wasStopped;
    InComponent = false;
    if (result != 0)
        PendingError = result;
    return result;
}

int CharstringInterpreter::RunProgram(const GlyphProgram& program, int depth) {
    CharstringCursor cursor(program);
    while (!Stopped) {
        CharstringToken t = cursor.Next();
        switch (t.kind) {
        case CharstringToken::End:
            return 0;
        case CharstringToken::Truncated:
            return CS_ERROR_TRUNCATED;
        case CharstringToken::Number:
            Ops.PushOperand(t.number);
            continue;
        case CharstringToken::Operator:
            break;
        }
        OperatorRead(t.op);
        if (t.op == CS_CALLSUBR) {
            int n = PopInt();
            if (!EnterSubroutine(n))
                continue;
            const GlyphProgram* sub = Subroutine(n);
            if (!sub)
                return CS_ERROR_BAD_SUBR;
            if (depth + 1 > MAX_SUBR_NESTING)
                return CS_ERROR_SUBR_DEPTH;
            int r = RunProgram(*sub, depth + 1);
            if (r != 0)
                return r;
            LeaveSubroutine(n);
            continue;
        }
        if (t.op == CS_RETURN)
            return 0;
        if (t.op == CS_DIV) {
            double b = Ops.PopOperand();
            double a = Ops.PopOperand();
            Ops.PushOperand(b == 0 ? a : a / b);
            continue;
        }
        Step s = Operator(t.op);
        if (PendingError != 0)
            return PendingError;
        if (s == Step::EndProgram)
            return 0;
        if (s == Step::Stop)
            Stopped = true;
    }
    return 0;
}
