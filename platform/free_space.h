// Free memory in full 64 bits, for the figures shown to the user (File
// Info); GetFreeSpace in kernel.h answers the same figure capped to 32 bits.
#pragma once

#include <cstdint>
#include <optional>

// The host's MemAvailable in bytes, or the test override.
uint64_t GetFreeSpace64();

namespace platform {
// Test hook: GetFreeSpace64 answers `bytes` and GetFreeSpace its 32-bit cap;
// nullopt removes it (as SetFreeSpaceOverride does).
void SetFreeSpace64Override(std::optional<uint64_t> bytes);
} // namespace platform
