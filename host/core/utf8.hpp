#pragma once
// Strict UTF-8 check: no overlong forms, no surrogates, nothing above U+10FFFF.

#include <string>
#include <string_view>

namespace nirva {

bool isValidUtf8(std::string_view bytes);

// A byte that continues a sequence (10xxxxxx) and never starts one.
inline bool isUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The bytes with every byte that starts no well-formed sequence replaced by U+FFFD, for texts
// that quote input (a message cut inside a letter must still reach the page).
std::string toValidUtf8(std::string_view bytes);

}  // namespace nirva
