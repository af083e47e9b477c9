// Charstring tokens and the shared interpretation loop.
#include "font/charstring_decoder.h"

#include <cmath>
#include <limits>

// Runs a charstring as a recursive token loop: Run clears the operand stack and the state, then
// RunProgram pushes numbers, handles callsubr, return and div itself and passes the other
// operators to the derived class. Stopped unwinds all nested programs with result 0, while an
// error code is handed up from any depth. RunComponent re-enters the loop for a seac part on the
// same operand stack.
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
    // A Stop inside the component ends only the component, so the caller's value is kept here and
    // put back afterwards.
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
        DecodedToken t = cursor.Next();
        switch (t.kind) {
        case DecodedToken::End:
            return 0;
        case DecodedToken::Truncated:
            return CS_ERROR_TRUNCATED;
        case DecodedToken::Number:
            Ops.PushOperand(t.number);
            continue;
        case DecodedToken::Operator:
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
            // Run starts at depth 0, so ten nested calls pass and the eleventh is refused; this
            // also ends a subroutine that calls itself.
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
            // The divisor is on top: 7 2 div pushes 3.5. A zero divisor leaves the dividend.
            double b = Ops.PopOperand();
            double a = Ops.PopOperand();
            Ops.PushOperand(b == 0 ? a : a / b);
            continue;
        }
        Step s = Operator(t.op);
        // Tested before the step, so an error set inside Operator wins over whatever step it
        // returns.
        if (PendingError != 0)
            return PendingError;
        if (s == Step::EndProgram)
            return 0;
        if (s == Step::Stop)
            Stopped = true;
    }
    return 0;
}
