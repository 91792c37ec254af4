#include "print_file_name.hpp"

#include "utf8.hpp"

namespace nirva {
namespace {

bool isControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// C1 controls (U+0080..U+009F) are two bytes in UTF-8: C2 80..C2 9F.
bool isC1ControlAt(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

std::string_view trimmed(std::string_view text) {
  const std::string_view space = " \t\n\r\f\v";
  auto first = text.find_first_not_of(space);
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(space);
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string printFileBaseName(std::string_view title) {
  const std::string valid = toValidUtf8(title);
  std::string kept;
  kept.reserve(valid.size());
  for (std::size_t i = 0; i < valid.size(); ++i) {
    if (isC1ControlAt(valid, i)) {
      ++i;
      continue;
    }
    char c = valid[i];
    if (isControl(static_cast<unsigned char>(c))) continue;
    // A separator would make the name a path; a space keeps the words apart.
    kept += isSeparator(c) ? ' ' : c;
  }
  std::string_view name = trimmed(kept);
  // A leading dot hides the file, and "." or ".." name folders.
  while (!name.empty() && name.front() == '.') name = trimmed(name.substr(1));
  if (name.size() > kMaxPrintBaseNameBytes) {
    std::size_t end = kMaxPrintBaseNameBytes;
    while (end > 0 && isUtf8Continuation(static_cast<unsigned char>(name[end]))) --end;
    name = trimmed(name.substr(0, end));
  }
  return name.empty() ? std::string(kUntitledPrint) : std::string(name);
}

std::string printFileName(std::string_view title) { return printFileBaseName(title) + ".pdf"; }

}  // namespace nirva
