// The host answers exactly the bridge commands of the shared list that the front end and the
// injected bridge script are checked against too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "application_commands.hpp"
#include "bridge_script.hpp"
#include "command_router.hpp"
#include "fake_platform.hpp"
#include "file_access.hpp"
#include "file_scope.hpp"
#include "shell_services.hpp"

namespace nirva {
namespace {

using nlohmann::json;

// An unreadable file is recorded as a failure first. The parser then throws on the stream without
// data, and that ends the calling test.
json sharedList() {
  std::ifstream in(NIRVA_BRIDGE_COMMANDS_FILE);
  EXPECT_TRUE(in) << "cannot read " << NIRVA_BRIDGE_COMMANDS_FILE;
  return json::parse(in);
}

// Flattens the groups into one list, leaving out "testBuildOnly" unless asked. The result is
// sorted because one test compares whole vectors and the other runs a binary search on it.
std::vector<std::string> namesIn(const json& list, bool testBuild) {
  std::vector<std::string> names;
  for (const auto& [group, commands] : list.items()) {
    if (group == "testBuildOnly" && !testBuild) continue;
    // Registered by the GTK backend itself, outside the core's router.
    if (group.rfind("backend", 0) == 0) continue;
    for (const json& name : commands) names.push_back(name.get<std::string>());
  }
  std::sort(names.begin(), names.end());
  return names;
}

#ifdef NIRVA_TEST_BUILD
constexpr bool kTestBuild = true;
#else
constexpr bool kTestBuild = false;
#endif

TEST(BridgeCommands, TheHostRegistersExactlyTheSharedList) {
  CommandTable commands;
  registerApplicationCommands(commands);
  CommandRouter router{commands};
  testing::FakePlatform platform;
  FileScope scope;
  FileAccess files{scope};
  ShellServices services{platform, files};
  services.registerInto(router);
  // Equality works both ways: a listed command that nothing registers fails here, and so does a
  // registered one that is not listed.
  EXPECT_EQ(router.names(), namesIn(sharedList(), kTestBuild));
}

TEST(BridgeCommands, TheBridgeScriptCallsOnlyListedCommands) {
  // Passing false keeps out the test-build names, so the script may not lean on a command that an
  // ordinary build lacks.
  const std::vector<std::string> listed = namesIn(sharedList(), false);
  const std::string script(bridgeScript());
  // Finds only names written as single-quoted literals: invoke('agent_load') yields agent_load,
  // while invoke(name) is passed over.
  const std::regex call(R"(invoke\('([a-z_]+)')");
  int calls = 0;
  for (auto it = std::sregex_iterator(script.begin(), script.end(), call);
       it != std::sregex_iterator(); ++it) {
    ++calls;
    const std::string name = (*it)[1];
    EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), name)) << name;
  }
  // Without this, a pattern that matches nothing would let the loop pass unnoticed.
  EXPECT_GT(calls, 0);
}

}  // namespace
}  // namespace nirva
