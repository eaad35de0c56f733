#pragma once

// Event command codes and operands the fixture writers put into command lists, as the
// interpreter's command table reads them.

#include <cstdint>

namespace tools::command_codes {

constexpr std::int32_t kSetVariable = 121;
constexpr std::int32_t kStringOperation = 122;
constexpr std::int32_t kEndlessLoop = 170;
constexpr std::int32_t kContinueLoop = 176;
constexpr std::int32_t kCountedLoop = 179;
constexpr std::int32_t kWait = 180;
constexpr std::int32_t kCallEvent = 210;
constexpr std::int32_t kLabel = 212;
constexpr std::int32_t kJumpToLabel = 213;
constexpr std::int32_t kLoopEnd = 498;

constexpr std::int32_t kFirstCommonEventId = 500000;
constexpr std::int32_t kVariable0 = 2000000;
constexpr std::int32_t kVariable10 = 2000010;
constexpr std::int32_t kVariable11 = 2000011;
constexpr std::int32_t kString1 = 3000001;

// String operation words: the source kind in bits 0-3, the operation in bits 8-11.
constexpr std::int32_t kAssignText = 0x000;
constexpr std::int32_t kAppendVariable = 0x101;
// Writes the present text of the target to the file the command names.
constexpr std::int32_t kWriteFileOfText = 0x600;

// Variable operation word of "target = A + B", B below 1000000 standing for itself.
constexpr std::int32_t kAssignSum = 0;

// A common event's trigger: run in parallel, always.
constexpr std::uint8_t kParallelAlways = 3;

}  // namespace tools::command_codes
