#include "user_folders.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "temp_folder.hpp"

namespace nirva {
namespace {

UserEnvironment environmentOf(const std::map<std::string, std::string>& variables,
                              const std::optional<std::string>& passwordHome) {
  return UserEnvironment{[variables](const char* name) -> std::optional<std::string> {
                           auto found = variables.find(name);
                           if (found == variables.end()) return std::nullopt;
                           return found->second;
                         },
                         [passwordHome] { return passwordHome; }};
}

TEST(UserFolders, ResolvesHomeAndDataFolder) {
  const struct {
    const char* name;
    UserEnvironment environment;
    const char* home;  // nullptr: "unknown path"
    const char* dataFolder;
  } rows[] = {
#ifdef __APPLE__
      {"home from HOME", environmentOf({{"HOME", "/Users/a b"}}, "/var/pw"), "/Users/a b",
       "/Users/a b/Library/Application Support/com.velmar.nirva.desktop"},
      {"empty HOME falls back to the password database", environmentOf({{"HOME", ""}}, "/var/pw"),
       "/var/pw", "/var/pw/Library/Application Support/com.velmar.nirva.desktop"},
#else
      {"XDG_DATA_HOME wins", environmentOf({{"HOME", "/h"}, {"XDG_DATA_HOME", "/x/data"}}, "/pw"),
       "/h", "/x/data/com.velmar.nirva.desktop"},
      {"relative XDG_DATA_HOME is ignored",
       environmentOf({{"HOME", "/home/a b"}, {"XDG_DATA_HOME", "rel"}}, "/pw"), "/home/a b",
       "/home/a b/.local/share/com.velmar.nirva.desktop"},
      {"empty HOME falls back to the password database", environmentOf({{"HOME", ""}}, "/var/pw"),
       "/var/pw", "/var/pw/.local/share/com.velmar.nirva.desktop"},
      {"no home but XDG_DATA_HOME", environmentOf({{"XDG_DATA_HOME", "/x"}}, std::nullopt), nullptr,
       "/x/com.velmar.nirva.desktop"},
#endif
      {"no home at all", environmentOf({}, std::nullopt), nullptr, nullptr},
  };
  for (const auto& row : rows) {
    const auto home = homeFolder(row.environment);
    const auto data = applicationDataFolder(row.environment);
    if (row.home) {
      EXPECT_EQ(home.value(), row.home) << row.name;
    } else {
      EXPECT_EQ(home.failure().message, kUnknownPathMessage) << row.name;
    }
    if (row.dataFolder) {
      EXPECT_EQ(data.value(), row.dataFolder) << row.name;
    } else {
      EXPECT_EQ(data.failure().message, kUnknownPathMessage) << row.name;
    }
  }
}

TEST(UserFolders, CreatesMissingParentsWithUmaskedModeAndAcceptsExisting) {
  nirva::testing::TempFolder temp;
  const auto folder = temp.path() / "a" / "b" / "c";
  const mode_t previous = umask(027);
  const Outcome created = createFolderWithParents(folder);
  const Outcome again = createFolderWithParents(folder);
  umask(previous);

  ASSERT_FALSE(created) << created->message;
  ASSERT_FALSE(again) << again->message;
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
  ASSERT_EQ(stat((temp.path() / "a").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0750u);
}

}  // namespace
}  // namespace nirva
