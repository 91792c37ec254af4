/*
 * Drives the assistant's commands through CommandTable::dispatch, the way a caller would: JSON
 * arguments go in, and a Reply holding a value or an error comes out. The fixture registers the
 * commands with services that stay inside a temporary folder and record launches in `started`. The
 * tests then compare replies with what reached that folder and that list. Arguments are checked
 * before a command runs, so a refused call must leave both untouched.
 */
#include "application_commands.hpp"

#include <gtest/gtest.h>

#include "temp_folder.hpp"
#include "user_folders.hpp"

namespace nirva {
namespace {

using nlohmann::json;

class ApplicationCommandsTest : public ::testing::Test {
 protected:
  // Declared before `folder`, whose initialiser reads it: members are initialised in declaration
  // order.
  nirva::testing::TempFolder temp;
  std::filesystem::path folder = temp.path() / kBundleIdentifier;
  std::vector<ArgumentVector> started;
  CommandTable table;

  void SetUp() override {
    registerApplicationCommands(
        table, ApplicationServices{
                   AssistantDataStore([this] { return Result<std::filesystem::path>(folder); }),
                   SystemLauncher([this] { return Result<std::filesystem::path>(temp.path()); },
                                  [](std::string_view name) {
                                    // Finds every program under /opt, so a launch does not depend
                                    // on what the machine has installed.
                                    return std::optional(std::filesystem::path("/opt") / name);
                                  },
                                  [this](const ArgumentVector& argv) {
                                    // The empty Outcome means success, and the copy in `started`
                                    // is the only trace of the launch.
                                    started.push_back(argv);
                                    return Outcome();
                                  })});
  }
};

TEST_F(ApplicationCommandsTest, SaveThenLoadThroughTheTable) {
  const Reply first = table.dispatch("agent_load", json::object());
  ASSERT_FALSE(first.failed()) << *first.error;
  EXPECT_EQ(first.value, "");

  const std::string record = R"({"values":{},"mode":"fallback"})";
  const Reply saved = table.dispatch("agent_save", {{"json", record}});
  ASSERT_FALSE(saved.failed()) << *saved.error;
  EXPECT_TRUE(saved.value.is_null());
  // Null arguments work as well as an empty object for a command that needs none.
  EXPECT_EQ(table.dispatch("agent_load", nullptr).value, record);

  const Reply refused = table.dispatch("agent_save", {{"json", "[1,"}});
  ASSERT_TRUE(refused.failed());
  // The text ends after its third character, hence column 3.
  EXPECT_TRUE(refused.error->ends_with(" at line 1 column 3")) << *refused.error;
  EXPECT_EQ(table.dispatch("agent_load", json::object()).value, record);
}

TEST_F(ApplicationCommandsTest, SystemTargetsGoToTheLauncher) {
  EXPECT_FALSE(table.dispatch("agent_system", {{"target", "documents"}}).failed());
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].back(), (temp.path() / "Documents").string());
  EXPECT_EQ(*table.dispatch("agent_system", {{"target", "Downloads"}}).error,
            kTargetNotAllowedMessage);
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(ApplicationCommandsTest, RefusesMissingOrNonTextArgumentsBeforeRunning) {
  // Keys are matched with case, so "JSON" leaves "json" missing. An explicit null counts as
  // present but not as text.
  const struct {
    const char* command;
    json args;
    std::string message;
  } rows[] = {
      {"agent_save", json::object(), missingArgumentMessage("agent_save", "json")},
      {"agent_save", nullptr, missingArgumentMessage("agent_save", "json")},
      {"agent_save", {{"JSON", "{}"}}, missingArgumentMessage("agent_save", "json")},
      {"agent_save", {{"json", 42}}, argumentNotTextMessage("agent_save", "json")},
      {"agent_save", {{"json", nullptr}}, argumentNotTextMessage("agent_save", "json")},
      {"agent_save",
       {{"json", {{"values", json::object()}}}},
       argumentNotTextMessage("agent_save", "json")},
      {"agent_system", json::object(), missingArgumentMessage("agent_system", "target")},
      {"agent_system",
       {{"target", json::array({"calculator"})}},
       argumentNotTextMessage("agent_system", "target")},
  };
  for (const auto& row : rows) {
    const Reply reply = table.dispatch(row.command, row.args);
    ASSERT_TRUE(reply.failed()) << row.args;
    EXPECT_EQ(*reply.error, row.message) << row.args;
  }
  // Had a command body run, it would show here as a launch or a created data folder.
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(std::filesystem::exists(folder));
  // The rows compare against the message function itself, so the wording is pinned once as literal
  // text.
  EXPECT_EQ(missingArgumentMessage("agent_save", "json"),
            "invalid args for command agent_save: missing required argument json");
}

TEST(ApplicationCommands, ShippedRegistrationAddsExactlyTheThreeCommands) {
  CommandTable table;
  registerApplicationCommands(table);
  for (const char* name : {"agent_load", "agent_save", "agent_system"}) {
    EXPECT_TRUE(table.contains(name)) << name;
  }
  // No test services here, so only a refused target is dispatched; an accepted one could start a
  // program.
  EXPECT_EQ(*table.dispatch("agent_system", {{"target", ""}}).error, kTargetNotAllowedMessage);
}

}  // namespace
}  // namespace nirva
