// The mode last chosen in the auto-kerning dialog.
#pragma once

#include <cstdint>

constexpr uint8_t AUTOKERN_AUTO = 0;         // Auto-Kerning
constexpr uint8_t AUTOKERN_SET_DIRECTLY = 1; // Set Directly
constexpr uint8_t AUTOKERN_PROPORTIONAL = 2; // Proportional Change

extern uint8_t AutoKernMode;
