#include "utf8.hpp"

#include <gtest/gtest.h>

namespace nirva {
namespace {

TEST(Utf8, AcceptsWellFormedAndRefusesEveryIllFormedShape) {
  const struct {
    const char* name;
    std::string bytes;
    bool valid;
  } rows[] = {
      {"empty", "", true},
      {"ASCII and Arabic", "abc قرمو", true},
      {"edges U+07FF U+FFFF U+10FFFF", "\xDF\xBF\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true},
      {"NUL byte", std::string("a\0b", 3), true},
      {"lone continuation", "\x80", false},
      {"truncated sequence", "\xD9", false},
      {"truncated at end of four", "\xF0\x9F\x98", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"overlong four-byte", "\xF0\x80\x80\xAF", false},
      {"surrogate U+D800", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"F5 lead", "\xF5\x80\x80\x80", false},
      {"FF byte", "\xFF", false},
      {"bad continuation", "\xE2\x28\xA1", false},
  };
  for (const auto& row : rows) EXPECT_EQ(isValidUtf8(row.bytes), row.valid) << row.name;
}

TEST(Utf8, ReplacesOnlyTheBytesThatStartNoSequence) {
  const std::string mark = "\xEF\xBF\xBD";
  const struct {
    std::string bytes;
    std::string expected;
  } rows[] = {
      {"", ""},
      {"last read: 'مرحبا'", "last read: 'مرحبا'"},
      {"last read: '\xD9'", "last read: '" + mark + "'"},
      {"\xD9\x85\xD8", "م" + mark},
      {"\xF0\x9F\x98 ok", mark + mark + mark + " ok"},
      {"\xED\xA0\x80", mark + mark + mark},
      {"\xC0\xAFx", mark + mark + "x"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& row : rows) {
    const std::string repaired = toValidUtf8(row.bytes);
    EXPECT_EQ(repaired, row.expected) << row.bytes;
    EXPECT_TRUE(isValidUtf8(repaired)) << row.bytes;
  }
}

}  // namespace
}  // namespace nirva
