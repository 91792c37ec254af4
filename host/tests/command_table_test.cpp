#include "command_table.hpp"

#include <gtest/gtest.h>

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
  for (const char* name : {"agent_laod", "Agent_load", "agent_load ", ""}) {
    Reply r = table.dispatch(name, nlohmann::json::object());
    ASSERT_TRUE(r.failed()) << name;
    EXPECT_EQ(*r.error, commandNotFoundMessage(name));
  }
  EXPECT_EQ(calls, 1);
  EXPECT_THROW(table.add("agent_load", {}), std::logic_error);
}

}  // namespace
}  // namespace nirva
