/*
 * Finds the user's home and the application's data folder, and creates folders on request. Lookups
 * go through the UserEnvironment the caller passes in, so the resolving functions never touch the
 * process environment directly. applicationDataFolder builds on homeFolder and passes its failure
 * on unchanged. Creation is a separate step that works on any path and reports the system's error
 * number as a failure.
 */
#include "user_folders.hpp"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "os_error.hpp"

namespace nirva {
namespace {

std::optional<std::string> processVariable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<std::string> passwordDatabaseHomeOfThisUser() {
  // sysconf returns -1 when it has no suggestion, and even a real suggestion may be too small, so
  // the loop doubles the buffer for as long as ERANGE comes back.
  long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 4096);
  passwd entry{};
  passwd* found = nullptr;
  int status = 0;
  while ((status = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0 || found == nullptr || found->pw_dir == nullptr || *found->pw_dir == '\0') {
    return std::nullopt;
  }
  // pw_dir points into the local buffer, so the text has to be copied out before returning.
  return std::string(found->pw_dir);
}

int makeOneFolder(const std::filesystem::path& folder) {
  if (mkdir(folder.c_str(), 0777) == 0) return 0;
  // errno is saved at once because the stat call below may overwrite it.
  const int error = errno;
  if (error == EEXIST) {
    struct stat info {};
    // stat follows symbolic links, so a link to a folder counts as a folder. Accepting EEXIST also
    // covers another process creating the folder first.
    if (stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return 0;
    return ENOTDIR;
  }
  return error;
}

// Tries the deepest folder first and climbs only on ENOENT. For "/a/b/c" with only "/a" present,
// "c" fails, "b" is made, then "c" is tried again.
int makeFolderWithParents(const std::filesystem::path& folder) {
  int error = makeOneFolder(folder);
  if (error != ENOENT) return error;
  const std::filesystem::path parent = folder.parent_path();
  // An empty parent ends a relative path and a parent equal to the folder is the root; either
  // stops the recursion.
  if (parent.empty() || parent == folder) return error;
  if (int parentError = makeFolderWithParents(parent); parentError != 0) return parentError;
  return makeOneFolder(folder);
}

}  // namespace

UserEnvironment UserEnvironment::ofThisProcess() {
  return UserEnvironment{processVariable, passwordDatabaseHomeOfThisUser};
}

Result<std::filesystem::path> homeFolder(const UserEnvironment& environment) {
  if (auto home = environment.variable("HOME"); home && !home->empty()) {
    return std::filesystem::path(*home);
  }
  if (auto home = environment.passwordDatabaseHome(); home && !home->empty()) {
    return std::filesystem::path(*home);
  }
  return Failure{kUnknownPathMessage};
}

Result<std::filesystem::path> applicationDataFolder(const UserEnvironment& environment) {
#ifdef __APPLE__
  auto home = homeFolder(environment);
  if (!home.ok()) return home.failure();
  return home.value() / "Library" / "Application Support" / kBundleIdentifier;
#else
  // A relative XDG_DATA_HOME is invalid by the XDG rules and is ignored.
  if (auto dataHome = environment.variable("XDG_DATA_HOME");
      dataHome && std::filesystem::path(*dataHome).is_absolute()) {
    return std::filesystem::path(*dataHome) / kBundleIdentifier;
  }
  auto home = homeFolder(environment);
  if (!home.ok()) return home.failure();
  return home.value() / ".local" / "share" / kBundleIdentifier;
#endif
}

Outcome createFolderWithParents(const std::filesystem::path& folder) {
  // Normalising first resolves ".." in the text alone, so "/a/x/../b" does not create "/a/x".
  if (int error = makeFolderWithParents(folder.lexically_normal()); error != 0) {
    return osFailure(error);
  }
  return std::nullopt;
}

}  // namespace nirva
