/*
 * Pins down what the page gets back from a command table: the handler's reply for an exactly
 * matching name, otherwise an error, whose text must be valid UTF-8 and not empty.
 */
#include "command_table.hpp"

#include <gtest/gtest.h>

#include "utf8.hpp"

namespace nirva {
namespace {

TEST(CommandTable, DispatchesByExactNameAndRefusesOthers) {
  CommandTable table;
  int calls = 0;
  table.add("agent_load", [&](const nlohmann::json&) {
    ++calls;
    return Reply::ok("text");
  });

  EXPECT_EQ(table.dispatch("agent_load", nlohmann::json::object()).value, "text");
  // Swapped letters, another case, a trailing blank and an empty name: near matches are refused
  // too.
  for (const char* name : {"agent_laod", "Agent_load", "agent_load ", ""}) {
    Reply r = table.dispatch(name, nlohmann::json::object());
    ASSERT_TRUE(r.failed()) << name;
    EXPECT_EQ(*r.error, commandNotFoundMessage(name));
  }
  // Still one call, so no refused name ran the handler.
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(table.add("agent_load", {}), std::logic_error);
}

// The web view resolves the page's call when the error text is not valid UTF-8.
TEST(CommandTable, ErrorTextsReachThePageAsNonEmptyValidUtf8) {
  const std::string mark = "\xEF\xBF\xBD";
  // \xD9 opens a two-byte letter that never ends, so it becomes one mark. The NUL row gives its
  // length, as a plain literal would stop at once.
  const struct {
    std::string error;
    std::string page;
  } rows[] = {
      {"التطبيق خارج قائمة السماح", "التطبيق خارج قائمة السماح"},
      {"invalid literal; last read: '\xD9'", "invalid literal; last read: '" + mark + "'"},
      {"forbidden path: /tmp/\xFF", "forbidden path: /tmp/" + mark},
      {std::string("\0path", 5), mark + "path"},
  };
  for (const auto& row : rows) EXPECT_EQ(errorTextForPage(row.error), row.page);
  const std::string empty = errorTextForPage("");
  EXPECT_FALSE(empty.empty());
  EXPECT_TRUE(isValidUtf8(empty));
}

}  // namespace
}  // namespace nirva
