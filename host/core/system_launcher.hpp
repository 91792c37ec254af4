#pragma once
// agent_system: opens one of four fixed system applications or user folders.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.hpp"

namespace nirva {

inline constexpr char kTargetNotAllowedMessage[] = "التطبيق خارج قائمة السماح";
inline constexpr char kApplicationUnavailableMessage[] = "تعذّر فتح التطبيق على هذا النظام";
inline constexpr char kFolderUnavailableMessage[] = "تعذّر فتح المجلد على هذا النظام";

using ArgumentVector = std::vector<std::string>;

// Starts argv[0] (an absolute path) with the given arguments; returns once it has started.
using ProcessStarter = std::function<Outcome(const ArgumentVector& argv)>;
// Full path of an installed program, or nothing.
using ProgramFinder = std::function<std::optional<std::filesystem::path>(std::string_view name)>;
using HomeLocator = std::function<Result<std::filesystem::path>()>;

class SystemLauncher {
 public:
  SystemLauncher(HomeLocator locateHome, ProgramFinder findProgram, ProcessStarter start);

  // Success means the program was started; its own exit status is never looked at.
  Outcome open(std::string_view target) const;

  // The argument vector `open` would start, or the refusal.
  Result<ArgumentVector> commandFor(std::string_view target) const;

 private:
  HomeLocator locateHome_;
  ProgramFinder findProgram_;
  ProcessStarter start_;
};

// Starts a detached program without a shell; the child is reaped before this returns, so
// no zombie is left behind. Fails with the system's description when it cannot start.
Outcome startDetachedProcess(const ArgumentVector& argv);

// Looks a bare program name up in $PATH (absolute entries only); absolute names are
// checked as they are.
std::optional<std::filesystem::path> findProgramOnPath(std::string_view name);

}  // namespace nirva
