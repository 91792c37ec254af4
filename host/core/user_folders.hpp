#pragma once
// The user's home folder and the application's data folder, resolved at every call so
// that a changed environment is always seen.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "result.hpp"

namespace nirva {

inline constexpr char kBundleIdentifier[] = "com.velmar.nirva.desktop";
inline constexpr char kUnknownPathMessage[] = "unknown path";

// Where the folders come from; tests replace these lookups.
struct UserEnvironment {
  std::function<std::optional<std::string>(const char* name)> variable;
  std::function<std::optional<std::string>()> passwordDatabaseHome;

  static UserEnvironment ofThisProcess();
};

// $HOME when set and not empty, else the password database's entry for this user.
Result<std::filesystem::path> homeFolder(const UserEnvironment& environment);

// macOS: ~/Library/Application Support/<bundle id>. Elsewhere: $XDG_DATA_HOME (when absolute)
// or ~/.local/share, then <bundle id>. Not created here.
Result<std::filesystem::path> applicationDataFolder(const UserEnvironment& environment);

// mkdir -p with mode 0777 reduced by the umask; an existing folder is fine.
Outcome createFolderWithParents(const std::filesystem::path& folder);

}  // namespace nirva
