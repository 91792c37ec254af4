#include "json_check.hpp"

#include <gtest/gtest.h>

#include "utf8.hpp"

namespace nirva {
namespace {

using namespace std::string_literals;

// Every byte counts: text after a NUL byte, or a byte-order mark the page's reader rejects,
// must not pass as one JSON value.
TEST(JsonCheck, RefusesNulBytesAndAByteOrderMarkWherePageWouldFailToReadThem) {
  const struct {
    std::string text;
    const char* problem;
    const char* position;
  } refused[] = {
      {"{}\0garbage"s, "NUL", " at line 1 column 3"},
      {"{\"k\":1}\0"s, "NUL", " at line 1 column 8"},
      {"\0"s, "NUL", " at line 1 column 1"},
      {"[1,\n\0]"s, "NUL", " at line 2 column 1"},
      {"\"a\0b\""s, "NUL", " at line 1 column 3"},
      {"12\0"s, "NUL", " at line 1 column 3"},
      {"tr\0e"s, "NUL", " at line 1 column 3"},
      {"\"\\u00\0\""s, "NUL", " at line 1 column 6"},
      {"[1,}\0"s, "unexpected '}'", " at line 1 column 4"},
      {"\xEF\xBB\xBF{}", "byte-order mark", " at line 1 column 1"},
      {"\xEF\xBB\xBF", "byte-order mark", " at line 1 column 1"},
  };
  for (const auto& row : refused) {
    const Outcome failure = checkJsonText(row.text);
    ASSERT_TRUE(failure) << row.text;
    EXPECT_NE(failure->message.find(row.problem), std::string::npos) << failure->message;
    EXPECT_TRUE(failure->message.ends_with(row.position)) << failure->message;
    EXPECT_TRUE(isValidUtf8(failure->message)) << failure->message;
  }
  EXPECT_FALSE(checkJsonText("\"\\u0000\""));  // escaped, a NUL is an ordinary character
}

// The parser quotes what it last read, which may stop inside a multi-byte letter; the message
// reaches the page only when it is valid UTF-8.
TEST(JsonCheck, MessagesQuotingTheInputStayValidUtf8) {
  const std::string refused[] = {
      "مرحبا",
      "{\"ملاحظة\": مرحبا}",
      "é",
      "[1, ع]",
      "\"\xD9\"",
      "\"\xED\xA0\x80\"",
      "\xFF",
      "{\"a\":\"\xF0\x9F\x98\"}",
      "tru\xC3\xA9",
      "1\xD9\x85",
      "\"\\u\xD9\x85\"",
  };
  for (const auto& text : refused) {
    const Outcome failure = checkJsonText(text);
    ASSERT_TRUE(failure) << text;
    EXPECT_TRUE(isValidUtf8(failure->message)) << failure->message;
    EXPECT_NE(failure->message.find(" at line 1 column "), std::string::npos) << failure->message;
  }
}

}  // namespace
}  // namespace nirva
