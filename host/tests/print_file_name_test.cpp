/*
 * Checks how a page title becomes a file name for a printed PDF: one name without folders, never
 * empty, valid UTF-8 and limited in bytes.
 */
#include "print_file_name.hpp"

#include <gtest/gtest.h>

#include "utf8.hpp"

namespace nirva {
namespace {

TEST(PrintFileName, KeepsTitlesAndMakesEveryOtherTitleOneSafeName) {
  // Slashes become blanks and control characters vanish, while leading dots and outer blanks are
  // cut; if nothing is left, the name is "document".
  const struct {
    const char* name;
    // Some literals are split because a hex escape takes in every hex digit after it: \x01d would
    // be read as one escape.
    std::string title;
    std::string expected;
  } rows[] = {
      {"CV title", "سارة العتيبي - CV", "سارة العتيبي - CV"},
      {"Latin", "Jane Doe - CV", "Jane Doe - CV"},
      {"empty", "", "document"},
      {"spaces only", "   \t ", "document"},
      {"slash", "a/b - CV", "a b - CV"},
      {"backslash", "a\\b", "a b"},
      {"parent folder", "../../etc/passwd", "etc passwd"},
      {"dots only", "..", "document"},
      {"hidden name", ".profile", "profile"},
      {"control characters",
       "a\nb\tc\x7F\x01"
       "d",
       "abcd"},
      {"NUL byte", std::string("a\0b", 3), "ab"},
      {"C1 control U+0085",
       "a\xC2\x85"
       "b",
       "ab"},
      {"U+00A0 is kept",
       "a\xC2\xA0"
       "b",
       "a\xC2\xA0"
       "b"},
      {"outer spaces", "  name  ", "name"},
      {"ill-formed UTF-8",
       "a\xFF"
       "b",
       "a\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(printFileBaseName(row.title), row.expected) << row.name;
    EXPECT_EQ(printFileName(row.title), row.expected + ".pdf") << row.name;
  }
}

TEST(PrintFileName, CutsLongTitlesAtALetterBoundary) {
  // Two-byte Arabic letters after one ASCII byte: the limit falls inside a letter.
  std::string title = "x";
  for (int i = 0; i < 300; ++i) title += "س";
  std::string name = printFileBaseName(title);
  EXPECT_LE(name.size(), kMaxPrintBaseNameBytes);
  // A two-byte letter that does not fit is dropped whole, which costs at most one byte of the
  // limit.
  EXPECT_GE(name.size(), kMaxPrintBaseNameBytes - 1);
  EXPECT_TRUE(isValidUtf8(name));
  // One byte for x and two for the letter make three.
  EXPECT_EQ(name.substr(0, 3), "xس");

  std::string ascii(500, 'a');
  EXPECT_EQ(printFileBaseName(ascii), std::string(kMaxPrintBaseNameBytes, 'a'));
}

}  // namespace
}  // namespace nirva
