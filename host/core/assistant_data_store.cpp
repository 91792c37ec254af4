/*
 * Loads and replaces the assistant's data file, resolving and creating its folder on each call. A
 * save passes two locks, one for threads of this process and one on the folder for other
 * processes, then writes a temporary file and renames it over the real one. Loading takes neither
 * lock: the rename swaps whole files, so a reader that has opened the old file keeps reading the
 * old text.
 */
#include "assistant_data_store.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <system_error>

#include "descriptor_io.hpp"
#include "file_descriptor.hpp"
#include "json_check.hpp"
#include "os_error.hpp"
#include "user_folders.hpp"
#include "utf8.hpp"

namespace nirva {
namespace {

// The one process-wide save lock: saves run strictly one at a time even when the shell
// delivers two calls at once.
std::mutex& saveLock() {
  // A function-local static is initialised once even when two threads arrive together.
  static std::mutex lock;
  return lock;
}

// Repeats an open that a signal interrupted. O_CLOEXEC keeps the descriptor from leaking into
// programs this process starts.
int openRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Some file systems cannot flush a folder; the rename is then as durable as they allow.
bool folderFlushUnsupported(int error) { return error == EINVAL || error == ENOTSUP; }

Result<std::string> readWhole(int fd) {
  std::string content;
  char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    // A read may return fewer bytes than asked, so only a result of 0 marks the end of the file.
    if (got < 0) {
      if (errno == EINTR) continue;
      return osFailure(errno);
    }
    if (got == 0) return content;
    content.append(chunk, static_cast<std::size_t>(got));
  }
}

}  // namespace

AssistantDataStore::AssistantDataStore(FolderLocator locateFolder)
    : locateFolder_(std::move(locateFolder)) {}

Result<std::filesystem::path> AssistantDataStore::preparedFolder() const {
  auto folder = locateFolder_();
  if (!folder.ok()) return folder;
  if (auto failure = createFolderWithParents(folder.value())) return *failure;
  return folder;
}

Result<std::string> AssistantDataStore::load() const {
  auto folder = preparedFolder();
  if (!folder.ok()) return folder.failure();
  const std::filesystem::path file = folder.value() / kAssistantDataFileName;

  FileDescriptor fd(openRetrying(file.c_str(), O_RDONLY));
  if (!fd.valid()) {
    // Having no file yet is the normal first start, not an error.
    if (errno == ENOENT) return std::string();
    return osFailure(errno);
  }
  auto content = readWhole(fd.get());
  if (!content.ok()) return content;
  if (!isValidUtf8(content.value())) return Failure{kInvalidUtf8Message};
  return content;
}

Outcome AssistantDataStore::save(std::string_view json) const {
  // Locking is deferred so that an exception from it can be caught and returned as a failure.
  std::unique_lock<std::mutex> held(saveLock(), std::defer_lock);
  try {
    held.lock();
  } catch (const std::system_error&) {
    return Failure{kSaveLockUnusableMessage};
  }

  // Size and syntax are checked before the disk is touched, so refused text leaves folder and
  // files as they were. Exactly 4,000,000 bytes is still accepted.
  if (json.size() > kMaxAssistantDataBytes) return Failure{kDataTooLargeMessage};
  if (auto malformed = checkJsonText(json)) return malformed;

  auto folder = preparedFolder();
  if (!folder.ok()) return folder.failure();
  const std::filesystem::path temp = folder.value() / kAssistantDataTempFileName;
  const std::filesystem::path file = folder.value() / kAssistantDataFileName;

  // This descriptor serves twice: it carries the lock between processes, which ends when it closes
  // on return, and it is flushed after the rename.
  FileDescriptor folderFd(openRetrying(folder.value().c_str(), O_RDONLY | O_DIRECTORY));
  if (!folderFd.valid()) return osFailure(errno);
  // A second copy of the application saving into the same folder waits here, so the two
  // never write the temporary file together.
  while (::flock(folderFd.get(), LOCK_EX) != 0) {
    if (errno != EINTR) return Failure{kSaveLockUnusableMessage};
  }

  // O_TRUNC discards whatever an interrupted save left behind.
  FileDescriptor tempFd(openRetrying(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
  if (!tempFd.valid()) return osFailure(errno);
  if (int error = writeAll(tempFd.get(), json)) return osFailure(error);
  if (int error = flushToDevice(tempFd.get())) return osFailure(error);
  // Closed by hand because a late write error can surface here, and it must stop the rename.
  if (int error = tempFd.close()) return osFailure(error);

  if (::rename(temp.c_str(), file.c_str()) != 0) return osFailure(errno);
  // The new text is already in place by now, so a failure returned here does not mean that the old
  // text was kept.
  if (int error = flushToDevice(folderFd.get()); error && !folderFlushUnsupported(error)) {
    return osFailure(error);
  }
  return std::nullopt;
}

}  // namespace nirva
