#include "utf8.hpp"

#include <cstdint>

namespace nirva {
namespace {

// Length of the sequence starting with `lead`, 0 when no sequence may start with it.
// C0, C1 and F5..FF can only begin overlong or out-of-range sequences.
int sequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// The second byte's allowed range is narrowed for the leads that could otherwise
// encode an overlong form (E0, F0), a surrogate (ED) or a code point past U+10FFFF (F4).
bool secondByteAllowed(std::uint8_t lead, std::uint8_t second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0 && second <= 0xBF;
    case 0xED:
      return second >= 0x80 && second <= 0x9F;
    case 0xF0:
      return second >= 0x90 && second <= 0xBF;
    case 0xF4:
      return second >= 0x80 && second <= 0x8F;
    default:
      return isUtf8Continuation(second);
  }
}

// Length of the well-formed sequence at the start of `bytes`, 0 when there is none.
std::size_t wellFormedAt(std::string_view bytes) {
  const auto lead = static_cast<std::uint8_t>(bytes[0]);
  const int length = sequenceLength(lead);
  if (length == 0 || bytes.size() < static_cast<std::size_t>(length)) return 0;
  if (length > 1) {
    if (!secondByteAllowed(lead, static_cast<std::uint8_t>(bytes[1]))) return 0;
    for (int k = 2; k < length; ++k) {
      if (!isUtf8Continuation(static_cast<std::uint8_t>(bytes[k]))) return 0;
    }
  }
  return static_cast<std::size_t>(length);
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = wellFormedAt(bytes);
    if (length == 0) return false;
    bytes.remove_prefix(length);
  }
  return true;
}

std::string toValidUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  while (!bytes.empty()) {
    std::size_t length = wellFormedAt(bytes);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      length = 1;
    } else {
      out.append(bytes.substr(0, length));
    }
    bytes.remove_prefix(length);
  }
  return out;
}

}  // namespace nirva
