#include "system_launcher.hpp"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "temp_folder.hpp"
#include "user_folders.hpp"

namespace nirva {
namespace {

// Records what would be started instead of starting it.
struct RecordingStarter {
  std::vector<ArgumentVector> started;
  Outcome answer;
  ProcessStarter starter() {
    return [this](const ArgumentVector& argv) {
      started.push_back(argv);
      return answer;
    };
  }
};

ProgramFinder installed(const std::set<std::string>& names) {
  return [names](std::string_view name) -> std::optional<std::filesystem::path> {
    if (std::string_view(name).starts_with("/")) return std::filesystem::path(name);
    if (!names.contains(std::string(name))) return std::nullopt;
    return std::filesystem::path("/usr/bin") / name;
  };
}

HomeLocator homeAt(const char* home) {
  return [home] { return Result<std::filesystem::path>(std::filesystem::path(home)); };
}

const std::set<std::string> kEverything = {"gnome-calculator",
                                           "kcalc",
                                           "galculator",
                                           "mate-calc",
                                           "qalculate-gtk",
                                           "gnome-text-editor",
                                           "gedit",
                                           "kate",
                                           "mousepad",
                                           "pluma",
                                           "xed",
                                           "xdg-open"};

TEST(SystemLauncher, StartsTheFixedArgumentVectorForEachTarget) {
  const struct {
    const char* target;
    std::set<std::string> programs;
    ArgumentVector argv;
  } rows[] = {
#ifdef __APPLE__
      {"calculator", {}, {"/usr/bin/open", "-a", "Calculator"}},
      {"notepad", {}, {"/usr/bin/open", "-a", "TextEdit"}},
      {"downloads", {}, {"/usr/bin/open", "/Users/a b/Downloads"}},
      {"documents", {}, {"/usr/bin/open", "/Users/a b/Documents"}},
#else
      {"calculator", kEverything, {"/usr/bin/gnome-calculator"}},
      {"calculator", {"qalculate-gtk", "galculator"}, {"/usr/bin/galculator"}},
      {"notepad", kEverything, {"/usr/bin/gnome-text-editor"}},
      {"notepad", {"xed", "kate"}, {"/usr/bin/kate"}},
      {"downloads", {"xdg-open"}, {"/usr/bin/xdg-open", "/Users/a b/Downloads"}},
      {"documents", {"xdg-open"}, {"/usr/bin/xdg-open", "/Users/a b/Documents"}},
#endif
  };
  for (const auto& row : rows) {
    RecordingStarter recorder;
    SystemLauncher launcher(homeAt("/Users/a b"), installed(row.programs), recorder.starter());
    const Outcome failure = launcher.open(row.target);
    EXPECT_FALSE(failure) << row.target << ": " << failure->message;
    ASSERT_EQ(recorder.started.size(), 1u) << row.target;
    EXPECT_EQ(recorder.started[0], row.argv) << row.target;
  }
}

TEST(SystemLauncher, RefusesEverythingElseWithoutStartingAnything) {
  const struct {
    const char* name;
    std::string target;
    std::set<std::string> programs;
    bool hasHome;
    Outcome startAnswer;
    const char* message;
  } rows[] = {
      {"other letter case", "Downloads", kEverything, true, {}, kTargetNotAllowedMessage},
      {"capitals", "CALCULATOR", kEverything, true, {}, kTargetNotAllowedMessage},
      {"empty", "", kEverything, true, {}, kTargetNotAllowedMessage},
      {"trailing space", "notepad ", kEverything, true, {}, kTargetNotAllowedMessage},
      {"a program path", "/bin/sh", kEverything, true, {}, kTargetNotAllowedMessage},
      {"a folder name", "Desktop", kEverything, true, {}, kTargetNotAllowedMessage},
      {"no home for a folder", "documents", kEverything, false, {}, kUnknownPathMessage},
#ifndef __APPLE__
      {"no calculator installed",
       "calculator",
       {"xdg-open"},
       true,
       {},
       kApplicationUnavailableMessage},
      {"no editor installed", "notepad", {}, true, {}, kApplicationUnavailableMessage},
      {"no folder opener installed", "downloads", {"gedit"}, true, {}, kFolderUnavailableMessage},
#endif
  };
  for (const auto& row : rows) {
    RecordingStarter recorder;
    HomeLocator home = row.hasHome ? homeAt("/home/u") : HomeLocator([] {
      return Result<std::filesystem::path>(Failure{kUnknownPathMessage});
    });
    SystemLauncher launcher(home, installed(row.programs), recorder.starter());
    const Outcome failure = launcher.open(row.target);
    ASSERT_TRUE(failure) << row.name;
    EXPECT_EQ(failure->message, row.message) << row.name;
    EXPECT_TRUE(recorder.started.empty()) << row.name;
  }
}

TEST(SystemLauncher, ProgramThatCannotStartGivesTheMessageOfItsKind) {
  RecordingStarter recorder;
  recorder.answer = Failure{"No such file or directory (os error 2)"};
  SystemLauncher launcher(homeAt("/home/u"), installed(kEverything), recorder.starter());
  EXPECT_EQ(launcher.open("notepad")->message, kApplicationUnavailableMessage);
  EXPECT_EQ(launcher.open("downloads")->message, kFolderUnavailableMessage);
  // An application does not need the home folder. (The recorder outlives the launcher: its
  // starter refers to it.)
  RecordingStarter homelessRecorder;
  SystemLauncher homeless(
      [] { return Result<std::filesystem::path>(Failure{kUnknownPathMessage}); },
      installed(kEverything), homelessRecorder.starter());
  EXPECT_FALSE(homeless.open("calculator"));
  EXPECT_EQ(homelessRecorder.started.size(), 1u);
}

bool hasNoChildProcess() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

TEST(DetachedProcess, StartsWithoutWaitingAndLeavesNoZombie) {
  nirva::testing::TempFolder temp;
  const auto marker = temp.path() / "done";
  ASSERT_TRUE(hasNoChildProcess());

  const Outcome quick = startDetachedProcess({"/bin/true"});
  ASSERT_FALSE(quick) << quick->message;
  EXPECT_TRUE(hasNoChildProcess());

  // Still running when the call returns, yet not a child of ours: nothing to reap later.
  const Outcome slow =
      startDetachedProcess({"/bin/sh", "-c", "sleep 1.5; echo done > \"$0\"", marker.string()});
  ASSERT_FALSE(slow) << slow->message;
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_TRUE(hasNoChildProcess());
  for (int i = 0; i < 200 && !std::filesystem::exists(marker); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(std::filesystem::exists(marker));
}

TEST(DetachedProcess, ReportsAProgramThatCannotStart) {
  nirva::testing::TempFolder temp;
  nirva::testing::writeFileBytes(temp.path() / "not-executable", "#!/bin/sh\n");
  const struct {
    ArgumentVector argv;
    const char* message;
  } rows[] = {
      {{"/nonexistent/program"}, "No such file or directory (os error 2)"},
      {{(temp.path() / "not-executable").string()}, "Permission denied (os error 13)"},
      {{}, "Invalid argument (os error 22)"},
  };
  for (const auto& row : rows) {
    const Outcome failure = startDetachedProcess(row.argv);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->message, row.message);
  }
  EXPECT_TRUE(hasNoChildProcess());
}

TEST(ProgramSearch, FindsInstalledProgramsOnPath) {
  EXPECT_EQ(findProgramOnPath("sh").value().filename(), "sh");
  EXPECT_EQ(findProgramOnPath("/bin/sh"), std::filesystem::path("/bin/sh"));
  EXPECT_FALSE(findProgramOnPath("nirva-no-such-program"));
  EXPECT_FALSE(findProgramOnPath("bin/sh"));
  EXPECT_FALSE(findProgramOnPath(""));
}

}  // namespace
}  // namespace nirva
