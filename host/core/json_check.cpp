#include "json_check.hpp"

#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "utf8.hpp"

namespace nirva {
namespace {

// The parser's lexer takes a NUL byte for the end of the text, so "{}\0garbage" would pass.
// It is shown a control byte instead, which it refuses wherever it stands (inside a string
// too); the message is then made to name the NUL.
constexpr char kNulStandIn = '\x01';

// Walks the text like a plain pointer while counting the bytes the parser has taken, so
// the depth check can tell where the offending bracket stands.
class CountingIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = char;

  CountingIterator() = default;
  CountingIterator(const char* at, std::size_t* taken) : at_(at), taken_(taken) {}

  reference operator*() const { return *at_ == '\0' ? kNulStandIn : *at_; }
  CountingIterator& operator++() {
    ++at_;
    ++*taken_;
    return *this;
  }
  CountingIterator operator++(int) {
    CountingIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CountingIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_ = nullptr;
  std::size_t* taken_ = nullptr;
};

constexpr std::string_view kNulProblem =
    "syntax error: NUL byte (U+0000), allowed only escaped as \\u0000 inside a string";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The library's message starts with an identifier and, for syntax errors, its own
// position; the problem itself follows.
std::string problemOf(const std::string& libraryMessage) {
  std::string_view problem = libraryMessage;
  if (problem.starts_with("[json.exception.")) {
    const auto close = problem.find("] ");
    if (close != std::string_view::npos) problem.remove_prefix(close + 2);
  }
  if (problem.starts_with("parse error")) {
    const auto colon = problem.find(": ");
    if (colon != std::string_view::npos) problem.remove_prefix(colon + 2);
  }
  return std::string(problem);
}

class DepthLimitedChecker : public nlohmann::json_sax<nlohmann::json> {
 public:
  DepthLimitedChecker(std::string_view text, const std::size_t* taken, std::size_t maxDepth)
      : text_(text), taken_(taken), maxDepth_(maxDepth) {}

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool key(string_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(); }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(); }
  bool end_array() override { return leave(); }

  bool parse_error(std::size_t position, const std::string&,
                   const nlohmann::detail::exception& error) override {
    const bool atNul = position > 0 && position <= text_.size() && text_[position - 1] == '\0';
    fail(atNul ? std::string(kNulProblem) : problemOf(error.what()), position);
    return false;
  }

  const Outcome& outcome() const { return outcome_; }

 private:
  bool enter() {
    if (++depth_ <= maxDepth_) return true;
    fail("nesting deeper than " + std::to_string(maxDepth_) + " levels", *taken_);
    return false;
  }
  bool leave() {
    --depth_;
    return true;
  }
  void fail(const std::string& problem, std::size_t bytesRead) {
    const TextPosition at = positionAfter(text_, bytesRead);
    // The parser quotes what it last read, which may end inside a multi-byte letter.
    outcome_ = Failure{toValidUtf8(problem) + " at line " + std::to_string(at.line) + " column " +
                       std::to_string(at.column)};
  }

  std::string_view text_;
  const std::size_t* taken_;
  std::size_t maxDepth_;
  std::size_t depth_ = 0;
  Outcome outcome_;
};

}  // namespace

TextPosition positionAfter(std::string_view text, std::size_t bytesRead) {
  // The parser counts the end of input as one more byte read; point at the last byte then.
  const std::size_t consumed = bytesRead < text.size() ? bytesRead : text.size();
  if (consumed == 0) return {1, 0};
  const std::size_t offending = consumed - 1;
  const std::string_view before = text.substr(0, offending);
  TextPosition at;
  for (char c : before) {
    if (c == '\n') ++at.line;
  }
  const auto lastBreak = before.rfind('\n');
  at.column = lastBreak == std::string_view::npos ? offending + 1 : offending - lastBreak;
  return at;
}

Outcome checkJsonText(std::string_view text, std::size_t maxDepth) {
  // The parser skips a leading byte-order mark, but the page's own reader refuses one.
  if (text.starts_with(kByteOrderMark)) {
    return Failure{"syntax error: byte-order mark before the value at line 1 column 1"};
  }
  std::size_t taken = 0;
  DepthLimitedChecker checker(text, &taken, maxDepth);
  const CountingIterator first(text.data(), &taken);
  const CountingIterator last(text.data() + text.size(), &taken);
  const bool parsed = nlohmann::json::sax_parse(first, last, &checker);
  if (parsed) return std::nullopt;
  if (checker.outcome()) return checker.outcome();
  // Defensive: every refusal above records its message.
  return Failure{"invalid JSON at line 1 column 0"};
}

}  // namespace nirva
