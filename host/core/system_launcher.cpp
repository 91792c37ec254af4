#include "system_launcher.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <span>

#include "file_descriptor.hpp"
#include "os_error.hpp"

namespace nirva {
namespace {

enum class TargetKind { application, folder };

struct LaunchEntry {
  std::string_view target;  // compared exactly, letter case included
  TargetKind kind;
  std::span<const std::string_view> programs;   // the first one installed is started
  std::span<const std::string_view> arguments;  // fixed arguments
  std::string_view homeSubfolder;               // folders: home joined with this, last argument
};

// The whole mapping from target names to programs lives in this one table.
#ifdef __APPLE__
constexpr std::string_view kOpener[] = {"/usr/bin/open"};
constexpr std::string_view kCalculatorArguments[] = {"-a", "Calculator"};
constexpr std::string_view kTextEditorArguments[] = {"-a", "TextEdit"};
constexpr LaunchEntry kLaunchTable[] = {
    {"calculator", TargetKind::application, kOpener, kCalculatorArguments, ""},
    {"notepad", TargetKind::application, kOpener, kTextEditorArguments, ""},
    {"downloads", TargetKind::folder, kOpener, {}, "Downloads"},
    {"documents", TargetKind::folder, kOpener, {}, "Documents"},
};
#else
// Linux desktops have no /usr/bin/open: folders go to the desktop's standard opener, the
// two applications to the first installed of the common GNOME, KDE, Xfce, MATE and
// Cinnamon programs.
constexpr std::string_view kFolderOpener[] = {"xdg-open"};
constexpr std::string_view kCalculators[] = {"gnome-calculator", "kcalc", "galculator", "mate-calc",
                                             "qalculate-gtk"};
constexpr std::string_view kTextEditors[] = {"gnome-text-editor", "gedit", "kate",
                                             "mousepad",          "pluma", "xed"};
constexpr LaunchEntry kLaunchTable[] = {
    {"calculator", TargetKind::application, kCalculators, {}, ""},
    {"notepad", TargetKind::application, kTextEditors, {}, ""},
    {"downloads", TargetKind::folder, kFolderOpener, {}, "Downloads"},
    {"documents", TargetKind::folder, kFolderOpener, {}, "Documents"},
};
#endif

const LaunchEntry* findEntry(std::string_view target) {
  for (const LaunchEntry& entry : kLaunchTable) {
    if (entry.target == target) return &entry;
  }
  return nullptr;
}

Failure unavailable(TargetKind kind) {
  return Failure{kind == TargetKind::application ? kApplicationUnavailableMessage
                                                 : kFolderUnavailableMessage};
}

bool isExecutableFile(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         ::access(path.c_str(), X_OK) == 0;
}

int makeCloseOnExecPipe(int ends[2]) {
#ifdef __linux__
  return ::pipe2(ends, O_CLOEXEC);
#else
  if (::pipe(ends) != 0) return -1;
  ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
  return 0;
#endif
}

// Only async-signal-safe calls from here on: the host is multi-threaded when it forks.
[[noreturn]] void reportAndExit(int reportFd, int error) {
  [[maybe_unused]] ssize_t ignored = ::write(reportFd, &error, sizeof error);
  ::_exit(127);
}

[[noreturn]] void execProgram(char* const* argv, int reportFd) {
  // The host's signal mask and ignored SIGPIPE must not leak into the program.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
#if defined(__linux__) && defined(CLOSE_RANGE_CLOEXEC)
  // The program gets standard input, output and error, not the host's other files.
  ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
  ::execv(argv[0], argv);
  reportAndExit(reportFd, errno);
}

[[noreturn]] void runMiddleChild(char* const* argv, int reportFd) {
  const pid_t program = ::fork();
  if (program == 0) execProgram(argv, reportFd);
  if (program < 0) reportAndExit(reportFd, errno);
  ::_exit(0);
}

int waitForExit(pid_t child) {
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace

SystemLauncher::SystemLauncher(HomeLocator locateHome, ProgramFinder findProgram,
                               ProcessStarter start)
    : locateHome_(std::move(locateHome)),
      findProgram_(std::move(findProgram)),
      start_(std::move(start)) {}

Result<ArgumentVector> SystemLauncher::commandFor(std::string_view target) const {
  const LaunchEntry* entry = findEntry(target);
  if (entry == nullptr) return Failure{kTargetNotAllowedMessage};

  std::optional<std::filesystem::path> folder;
  if (entry->kind == TargetKind::folder) {
    auto home = locateHome_();
    if (!home.ok()) return home.failure();
    folder = home.value() / entry->homeSubfolder;
  }

  std::optional<std::filesystem::path> program;
  for (std::string_view candidate : entry->programs) {
    if ((program = findProgram_(candidate))) break;
  }
  if (!program) return unavailable(entry->kind);

  ArgumentVector argv{program->string()};
  for (std::string_view argument : entry->arguments) argv.emplace_back(argument);
  if (folder) argv.push_back(folder->string());
  return argv;
}

Outcome SystemLauncher::open(std::string_view target) const {
  auto argv = commandFor(target);
  if (!argv.ok()) return argv.failure();
  if (start_(argv.value())) return unavailable(findEntry(target)->kind);
  return std::nullopt;
}

// The program is started by a short-lived middle child that exits at once; the host
// reaps that middle child right away and the program itself is adopted by init, which
// reaps it when it ends. This leaves no zombie, never blocks on the program, and needs no
// SIGCHLD handler or reaper thread that could race GLib's own child watching.
Outcome startDetachedProcess(const ArgumentVector& argv) {
  if (argv.empty() || argv.front().empty()) return osFailure(EINVAL);
  // Everything the children need is prepared before fork: no allocation after it.
  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  int ends[2];
  if (makeCloseOnExecPipe(ends) != 0) return osFailure(errno);
  FileDescriptor readEnd(ends[0]);
  FileDescriptor writeEnd(ends[1]);

  const pid_t middle = ::fork();
  if (middle < 0) return osFailure(errno);
  if (middle == 0) runMiddleChild(arguments.data(), writeEnd.get());
  writeEnd.close();
  if (int error = waitForExit(middle)) return osFailure(error);

  // The pipe closes on a successful exec; otherwise it carries the errno.
  int childError = 0;
  ssize_t got;
  do {
    got = ::read(readEnd.get(), &childError, sizeof childError);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof childError)) return osFailure(childError);
  return std::nullopt;
}

std::optional<std::filesystem::path> findProgramOnPath(std::string_view name) {
  if (name.empty()) return std::nullopt;
  const std::filesystem::path named(name);
  if (name.find('/') != std::string_view::npos) {
    if (named.is_absolute() && isExecutableFile(named)) return named;
    return std::nullopt;
  }
  const char* pathVariable = std::getenv("PATH");
  std::string_view searchPath =
      pathVariable != nullptr ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
  while (!searchPath.empty()) {
    const auto colon = searchPath.find(':');
    const std::filesystem::path folder(searchPath.substr(0, colon));
    searchPath = colon == std::string_view::npos ? "" : searchPath.substr(colon + 1);
    // Relative entries would make the result depend on the current folder.
    if (!folder.is_absolute()) continue;
    if (std::filesystem::path candidate = folder / named; isExecutableFile(candidate)) {
      return candidate;
    }
  }
  return std::nullopt;
}

}  // namespace nirva
