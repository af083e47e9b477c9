// The operand stack of charstring interpreters and of command building
// (`Operands`), and the small bounded stacks of subroutine numbers
// (`SubrCallStack`, `SelectedSubrStack`, and one in every outline command).
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

// Operands are held as reals: numbers are the format's 32-bit integers, and
// div gives a real result. The first values live inside the stack itself,
// so that an interpreter made for one glyph allocates nothing (the metrics
// pass leaves the operands of a whole glyph on it); the format sets no
// depth limit, and deeper stacks continue on the heap.
class OperandStack {
  public:
    OperandStack() = default;
    OperandStack(const OperandStack&) = delete;
    OperandStack& operator=(const OperandStack&) = delete;
    virtual ~OperandStack() = default;
    void PushOperand(double value) {
        if (Count < INLINE_OPERANDS)
            Inline[Count] = value;
        else
            Deeper.push_back(value);
        ++Count;
    }
    // The top value; 0 on an empty stack.
    double PopOperand() {
        if (Count == 0)
            return 0;
        --Count;
        if (Count < INLINE_OPERANDS)
            return InlineValue(Count);
        double v = Deeper.back();
        Deeper.pop_back();
        return v;
    }
    // Moves the top `count` values onto `target` in their order, with zeros
    // below them for values this stack lacks.
    void MoveTopTo(OperandStack& target, int count) {
        int moved = count < Count ? count : Count;
        for (int i = moved; i < count; ++i)
            target.PushOperand(0);
        int from = Count - moved;
        if (Count <= INLINE_OPERANDS && target.Count + moved <= INLINE_OPERANDS) {
            for (int i = 0; i < moved; ++i)
                target.Inline[target.Count + i] = InlineValue(from + i);
            target.Count += moved;
            Count = from;
            return;
        }
        std::vector<double> values(static_cast<size_t>(moved));
        for (int i = moved - 1; i >= 0; --i)
            values[static_cast<size_t>(i)] = PopOperand();
        for (double v : values)
            target.PushOperand(v);
    }
    bool OperandStackEmpty() const { return Count == 0; }
    int OperandCount() const { return Count; }
    void ClearOperands() {
        Count = 0;
        Deeper.clear();
    }

  private:
    static constexpr int INLINE_OPERANDS = 512;
// Every value below Count was pushed before it is read; the compiler
// cannot follow Count and would warn.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
    double InlineValue(int i) const {
        return Inline[i];
    }
#pragma GCC diagnostic pop
    // Left unset: filling it would cost every interpretation more than it runs.
    double Inline[INLINE_OPERANDS];
    std::vector<double> Deeper;
    int Count = 0;
};

// A real stored into a 16-bit field: rounded to nearest, halves away from
// zero, and held within -32768..32767.
int16_t RoundToInt16(double value);

constexpr int BOUNDED_STACK_DEPTH = 20;

struct BoundedStackEntry {
    int16_t value = -1;
    int16_t sequence = 0;
};

// At most 20 entries; position 1 is the bottom. A plain value type: users
// copy it by assignment.
struct BoundedStack {
    BoundedStack() { ResetBoundedStack(); }

    void ResetBoundedStack();
    uint8_t SetStackLock(uint8_t flag);
    // The new count, or -1 when full or locked.
    int PushTop(int16_t value);
    int PushBottom(int16_t value);
    // The removed value, or -1 when empty or locked.
    int PopTop();
    int PopBottom();
    bool StackIsEmpty() const { return HasItems == 0; }
    bool StackHasItems() const { return HasItems != 0; }
    int TopValue() const { return EntryCount > 0 ? StackEntries[EntryCount - 1].value : -1; }
    int BottomValue() const { return EntryCount > 0 ? StackEntries[0].value : -1; }
    int StackCount() const { return EntryCount; }
    // Entry at position 1..20 (1 the bottom); entries above the count are
    // readable as the reset left them.
    const BoundedStackEntry& EntryAt(int position) const { return StackEntries[position - 1]; }

    uint8_t HasItems = 0;
    int16_t EntryCount = 0;
    int16_t SequenceCounter = 0;
    uint8_t Locked = 0;
    BoundedStackEntry StackEntries[BOUNDED_STACK_DEPTH];
};

// The stack the outline commands take their operands from when they are
// built (by the editing operations, or by the reader from its own stack);
// no interpreter runs on it.
extern OperandStack Operands;
extern BoundedStack SubrCallStack;
extern BoundedStack SelectedSubrStack;
// 1 while a charstring is read normally, 0 between a Flex's start and end.
extern uint8_t CharstringReadMode;
