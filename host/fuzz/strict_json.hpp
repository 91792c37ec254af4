/*
 * Judges one JSON text by recursive descent over a single cursor, building no values. judge starts
 * value, which picks a parser by the first byte, and container calls value again for nested items.
 * The parsers return false at the first problem and leave the cursor where it stopped, so nothing
 * backtracks. A broken limit also sets a flag, which judge reads to tell OverLimit from Refuse.
 * Cursor and flag are not reset, so each object serves one judge call.
 */
#pragma once
// A small, separate, strict JSON reader (RFC 8259, strict UTF-8, paired surrogate escapes) that
// the fuzz target holds the data file's JSON check against. It answers accept or refuse and
// says when a text breaks one of the check's own limits (nesting, number range) instead.

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace nirva::fuzz {

// OverLimit means reading stopped at a limit; what follows that point is not examined, so the text
// may also be malformed further on.
enum class Verdict { Accept, Refuse, OverLimit };

class StrictJson {
 public:
  StrictJson(std::string_view text, std::size_t maxDepth) : text_(text), maxDepth_(maxDepth) {}

  Verdict judge() {
    skipSpace();
    if (!value(0)) return overLimit_ ? Verdict::OverLimit : Verdict::Refuse;
    skipSpace();
    // This catches leftovers the parsers leave unread, such as the "1" in "01" or the "x" in
    // "truex".
    if (at_ != text_.size()) return Verdict::Refuse;
    return Verdict::Accept;
  }

 private:
  bool atEnd() const { return at_ >= text_.size(); }
  // The 0 returned at the end equals a real NUL byte, so code that must tell them apart asks atEnd
  // first.
  unsigned char peek() const { return atEnd() ? 0 : static_cast<unsigned char>(text_[at_]); }
  bool eat(char c) {
    if (atEnd() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  void skipSpace() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
  }

  bool value(std::size_t depth) {
    if (atEnd()) return false;
    switch (peek()) {
      case '{':
        return container(depth, '}', true);
      case '[':
        return container(depth, ']', false);
      case '"':
        return string();
      case 't':
        return word("true");
      case 'f':
        return word("false");
      case 'n':
        return word("null");
      default:
        // Any other first byte ends here, and number refuses it unless it is a minus sign or a
        // digit.
        return number();
    }
  }

  bool container(std::size_t depth, char close, bool isObject) {
    ++at_;
    // Only containers count towards depth. With maxDepth 2, "[[1]]" passes, while the third
    // bracket of "[[[" arrives with depth 2 and 3 > 2 sets the flag. This also bounds the
    // recursion.
    if (depth + 1 > maxDepth_) {
      overLimit_ = true;
      return false;
    }
    skipSpace();
    // The empty container is accepted only here. After a comma the loop demands another item, so
    // "[1,]" fails when value meets the bracket.
    if (eat(close)) return true;
    for (;;) {
      if (isObject) {
        if (peek() != '"' || !string()) return false;
        skipSpace();
        if (!eat(':')) return false;
        skipSpace();
      }
      if (!value(depth + 1)) return false;
      skipSpace();
      if (eat(close)) return true;
      if (!eat(',')) return false;
      skipSpace();
    }
  }

  bool word(std::string_view w) {
    if (text_.substr(at_, w.size()) != w) return false;
    at_ += w.size();
    return true;
  }

  static bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

  bool number() {
    const std::size_t start = at_;
    eat('-');
    if (eat('0')) {
    } else if (!atEnd() && peek() >= '1' && peek() <= '9') {
      while (!atEnd() && isDigit(peek())) ++at_;
    } else {
      return false;
    }
    if (eat('.')) {
      if (atEnd() || !isDigit(peek())) return false;
      while (!atEnd() && isDigit(peek())) ++at_;
    }
    if (eat('e') || eat('E')) {
      // At most one sign is taken: "-" is tried only when there was no "+".
      if (!eat('+')) eat('-');
      if (atEnd() || !isDigit(peek())) return false;
      while (!atEnd() && isDigit(peek())) ++at_;
    }
    // A number too large for a double is outside the check's range.
    const std::string token(text_.substr(start, at_ - start));
    // strtod needs a terminated string, hence the copy. "1e309" gives infinity and is over the
    // limit, while "1e-400" underflows to a finite value and passes.
    if (std::isinf(std::strtod(token.c_str(), nullptr))) {
      overLimit_ = true;
      return false;
    }
    return true;
  }

  // Returns the value of four hex digits, or -1: "00e9" gives 14 * 16 + 9 = 233. On failure the
  // cursor may have moved, which is harmless because the whole text is then refused.
  int hex4() {
    // The cursor never passes the end, so this unsigned subtraction cannot wrap.
    if (text_.size() - at_ < 4) return -1;
    int v = 0;
    for (int i = 0; i < 4; ++i) {
      const unsigned char c = peek();
      ++at_;
      v *= 16;
      if (isDigit(c))
        v += c - '0';
      else if (c >= 'a' && c <= 'f')
        v += c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        v += c - 'A' + 10;
      else
        return -1;
    }
    return v;
  }

  // One UTF-8 encoded character of at least two bytes, decoded by its value's bounds.
  bool multiByte() {
    const unsigned char lead = peek();
    int extra;
    std::uint32_t cp;
    std::uint32_t least;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
      return false;
    }
    ++at_;
    for (int i = 0; i < extra; ++i) {
      if (atEnd() || (peek() & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (peek() & 0x3F);
      ++at_;
    }
    // The lower bound rejects overlong forms: C0 80 decodes to 0, below 0x80. E2 82 AC gives
    // 0x20AC, which is at least 0x800 and passes.
    return cp >= least && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
  }

  bool string() {
    // Callers have already seen the opening quote, so it is skipped unchecked.
    ++at_;
    for (;;) {
      if (atEnd()) return false;
      const unsigned char c = peek();
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        if (!multiByte()) return false;
        continue;
      }
      ++at_;
      if (c != '\\') continue;
      if (atEnd()) return false;
      const unsigned char e = peek();
      ++at_;
      if (e == 'u') {
        const int unit = hex4();
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF)) return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
          if (!eat('\\') || !eat('u')) return false;
          const int low = hex4();
          // A failed hex4 returns -1, which the lower bound refuses as well.
          if (low < 0xDC00 || low > 0xDFFF) return false;
        }
      } else if (std::string_view("\"\\/bfnrt").find(static_cast<char>(e)) ==
                 std::string_view::npos) {
        return false;
      }
    }
  }

  // Only a view is held, so the text must outlive the reader.
  std::string_view text_;
  std::size_t maxDepth_;
  std::size_t at_ = 0;
  bool overLimit_ = false;
};

}  // namespace nirva::fuzz
