// libFuzzer target for the data file's JSON check: no crash, no sanitizer report, the same
// accept/refuse decision as a separate strict reader (a text over one of the check's limits
// must be refused), and every refusal a valid UTF-8 text ending with its line and column.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>

#include "json_check.hpp"
#include "strict_json.hpp"
#include "utf8.hpp"

namespace {

[[noreturn]] void disagree(std::string_view text, const char* what, const std::string& detail) {
  std::fprintf(stderr, "json check disagrees (%s) on %zu bytes: %s\n", what, text.size(),
               detail.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const nirva::Outcome outcome = nirva::checkJsonText(text);
  const auto verdict = nirva::fuzz::StrictJson(text, nirva::kMaxJsonDepth).judge();

  if (verdict == nirva::fuzz::Verdict::Accept && outcome) {
    disagree(text, "refused a valid text", outcome->message);
  }
  if (verdict != nirva::fuzz::Verdict::Accept && !outcome) {
    disagree(text,
             verdict == nirva::fuzz::Verdict::OverLimit ? "accepted past a limit"
                                                        : "accepted an invalid text",
             "");
  }
  if (outcome) {
    static const std::regex ending(" at line [1-9][0-9]* column [0-9]+$");
    if (!nirva::isValidUtf8(outcome->message)) disagree(text, "message not UTF-8", "");
    if (!std::regex_search(outcome->message, ending)) {
      disagree(text, "message without its position", outcome->message);
    }
  }
  return 0;
}
