#pragma once
// Well-formedness check for the assistant's data text: exactly one JSON value of any
// kind, nested at most `maxDepth` levels, followed by nothing but white space.

#include <cstddef>
#include <string_view>

#include "result.hpp"

namespace nirva {

inline constexpr std::size_t kMaxJsonDepth = 128;

// On failure the message names the problem and ends with " at line L column C".
Outcome checkJsonText(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

struct TextPosition {
  std::size_t line = 1;    // 1-based
  std::size_t column = 0;  // 1-based byte column of the offending byte; 0 before the first
};

// Where the parser stood after reading `bytesRead` bytes (end of input counts as one more).
TextPosition positionAfter(std::string_view text, std::size_t bytesRead);

}  // namespace nirva
