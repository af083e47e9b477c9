// Operand stack, rounding into 16-bit fields and the bounded stacks.
#include "font/operand_stack.h"

// Defines the stacks and the read mode that the program shares, and a small stack open at both
// ends. Its bottom is always entry 0, so work at the top moves nothing while work at the bottom
// shifts the other entries; a lock refuses pushes and pops alike.
OperandStack Operands;
BoundedStack SubrCallStack;
BoundedStack SelectedSubrStack;
uint8_t CharstringReadMode = 1;

int16_t RoundToInt16(double value) {
    if (std::isnan(value))
        return 0;
    double r = std::round(value); // halves away from zero
    // The limits come before the cast, because converting a double that does not fit is undefined.
    if (r < -32768)
        return -32768;
    if (r > 32767)
        return 32767;
    return static_cast<int16_t>(r);
}

void BoundedStack::ResetBoundedStack() {
    HasItems = 0;
    EntryCount = 0;
    SequenceCounter = 0;
    for (int i = 0; i < 10; ++i)
        StackEntries[i] = BoundedStackEntry{};
}

// Returns the old flag so that a caller can put it back afterwards.
uint8_t BoundedStack::SetStackLock(uint8_t flag) {
    uint8_t old = Locked;
    Locked = flag;
    return old;
}

int BoundedStack::PushTop(int16_t value) {
    if (Locked || EntryCount >= BOUNDED_STACK_DEPTH)
        return -1;
    ++SequenceCounter;
    StackEntries[EntryCount] = {value, SequenceCounter};
    ++EntryCount;
    HasItems = 1;
    return EntryCount;
}

int BoundedStack::PushBottom(int16_t value) {
    if (Locked || EntryCount >= BOUNDED_STACK_DEPTH)
        return -1;
    // Copies from the top down, so no entry is overwritten before it has moved.
    for (int i = EntryCount; i > 0; --i)
        StackEntries[i] = StackEntries[i - 1];
    ++SequenceCounter;
    StackEntries[0] = {value, SequenceCounter};
    ++EntryCount;
    HasItems = 1;
    return EntryCount;
}

int BoundedStack::PopTop() {
    if (Locked || EntryCount < 1)
        return -1;
    int v = StackEntries[EntryCount - 1].value;
    --EntryCount;
    if (EntryCount < 1)
        HasItems = 0;
    return v;
}

int BoundedStack::PopBottom() {
    if (Locked || EntryCount < 1)
        return -1;
    int v = StackEntries[0].value;
    for (int i = 0; i + 1 < EntryCount; ++i)
        StackEntries[i] = StackEntries[i + 1];
    --EntryCount;
    if (EntryCount == 0)
        HasItems = 0;
    return v;
}
