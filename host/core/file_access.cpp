/*
 * Reads, writes and replaces files at locations the file scope grants. Methods that take a path
 * resolve it there first, open the resolved location and quote the path as given in errors. Two
 * maps hold unfinished work: streams that openForWriting starts and close ends, and replacements
 * that beginReplacement starts and commitReplacement or discardReplacement ends. The maps have no
 * lock, so calls that change them must not overlap.
 */
#include "file_access.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/openat2.h>
#include <sys/syscall.h>
#endif

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>

#include "descriptor_io.hpp"

namespace nirva {
namespace {

// Takes the error as a number because building the text could change errno.
Failure osError(std::string_view action, std::string_view path, int error) {
  return {"failed to " + std::string(action) + " file at path: " + std::string(path) +
          " with error: " + std::strerror(error) + " (os error " + std::to_string(error) + ")"};
}

// Names an open file in error texts; built by appending (GCC 12 misreports "#" + string).
std::string handleName(std::int64_t handle) {
  std::string name = "#";
  name += std::to_string(handle);
  return name;
}

Failure unknownHandle(std::int64_t handle) {
  return {"unknown file handle " + std::to_string(handle)};
}

// Opens a location the scope resolved, refusing to follow any symbolic link on the way, so a
// link put in place after the check cannot lead the open elsewhere. Where the kernel cannot
// enforce that for every component (no openat2), the last component is still never followed.
int openResolved(const std::string& location, int flags) {
  flags |= O_CLOEXEC | O_NOFOLLOW;
#if defined(__linux__) && defined(SYS_openat2)
  open_how how{};
  how.flags = static_cast<std::uint64_t>(flags);
  // openat2 refuses a non-zero mode without O_CREAT, where plain open ignores it.
  how.mode = (flags & O_CREAT) ? 0666 : 0;
  how.resolve = RESOLVE_NO_SYMLINKS;
  long opened;
  do {
    opened = ::syscall(SYS_openat2, AT_FDCWD, location.c_str(), &how, sizeof how);
  } while (opened < 0 && errno == EINTR);
  // Older kernels, and sandboxes that filter the call, get the plain open below.
  if (opened >= 0 || (errno != ENOSYS && errno != EPERM && errno != E2BIG)) {
    // Other failures are final: after ELOOP, for instance, the plain open could follow the very
    // link that was just refused. The result is then -1 with errno still set for the caller.
    return static_cast<int>(opened);
  }
#endif
  int fd;
  do {
    fd = ::open(location.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// The same as a stdio stream, for the functions that keep one.
std::FILE* openResolvedStream(const std::string& location, int flags, const char* mode) {
  const int fd = openResolved(location, flags);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, mode);
  if (!f) {
    // close may overwrite errno, which callers read after a null result.
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return f;
}

// Beside the target, hidden, and unguessable, so that nothing else is likely to use the name.
std::string temporaryNameBeside(const std::string& target) {
  std::random_device random;
  std::array<char, 9> suffix{};
  // Eight hex digits and the terminator fill the nine bytes exactly.
  std::snprintf(suffix.data(), suffix.size(), "%08x", random());
  const auto slash = target.rfind('/');
  // "/a/b.txt" gives "/a/.b.txt.nirva-" plus the digits. Staying in the target's folder keeps the
  // later rename within one directory.
  return target.substr(0, slash + 1) + "." + target.substr(slash + 1) + ".nirva-" + suffix.data();
}

// Some file systems cannot flush a folder; the rename is then as durable as they allow.
void flushFolderOf(const std::string& target) {
  const auto slash = target.rfind('/');
  // For "/b.txt" the slash is at 0 and the cut would give an empty folder name.
  const std::string folder = slash == 0 ? "/" : target.substr(0, slash);
  FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) flushToDevice(fd.get());
}

bool writeAll(std::FILE* f, std::string_view bytes) {
  // Flushing here makes a failed write show up in this call instead of a later one.
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
}

}  // namespace

Result<std::string> FileAccess::readWhole(std::string_view path) const {
  auto location = scope_.resolve(path, FileAccessKind::Read);
  if (!location.ok()) return location.failure();
  std::unique_ptr<std::FILE, FileCloser> f(openResolvedStream(location.value(), O_RDONLY, "rb"));
  if (!f) return osError("open", path, errno);
  std::string bytes;
  if (std::fseek(f.get(), 0, SEEK_END) == 0) {
    long size = std::ftell(f.get());
    // The size only saves reallocations; the loop below reads until fread returns nothing, so a
    // file that grew or cannot seek is still read to its end.
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    std::rewind(f.get());
  }
  char buffer[1 << 16];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get())) bytes.append(buffer, n);
  if (std::ferror(f.get())) return osError("read", path, errno);
  return bytes;
}

FileAccess::~FileAccess() {
  // Replacements never committed leave no temporary files behind; their descriptors close with the
  // map.
  for (auto& [id, replacement] : replacing_) ::unlink(replacement.temporary.c_str());
}

Outcome FileAccess::writeWhole(std::string_view path, std::string_view bytes) {
  auto started = beginReplacement(path);
  if (!started.ok()) return started.failure();
  FileDescriptor writer(started.value().fd);
  int error = writeAll(writer.get(), bytes);
  // The close always runs, but its error counts only if writing succeeded, so the first failure is
  // the one reported.
  if (const int closing = writer.close(); error == 0) error = closing;
  if (error != 0) {
    discardReplacement(started.value().id);
    return osError("write", path, error);
  }
  return commitReplacement(started.value().id);
}

Result<ReplacementStart> FileAccess::beginReplacement(std::string_view path) {
  auto location = scope_.resolve(path, FileAccessKind::Write);
  if (!location.ok()) return location.failure();
  const std::string& target = location.value();
  std::string temporary;
  int fd = -1;
  // Only a name collision (EEXIST) is worth another random name; other errors end the loop at
  // once, with errno intact for the report below.
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    temporary = temporaryNameBeside(target);
    fd = openResolved(temporary, O_RDWR | O_CREAT | O_EXCL);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return osError("open", path, errno);
  FileDescriptor own(fd);
  // The new file keeps the old one's permissions.
  struct stat old {};
  // Without an old regular file, the new one keeps the mode it was created with.
  if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    ::fchmod(own.get(), old.st_mode & 07777);
  }
  // The writer gets its own descriptor to the same open file and may close it at any time, while
  // the stored one stays open for the flush at commit.
  const int forWriter = ::fcntl(own.get(), F_DUPFD_CLOEXEC, 0);
  if (forWriter < 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return osError("open", path, error);
  }
  // Shares its counter with openForWriting, so a replacement id never equals a stream handle.
  const std::int64_t id = nextHandle_++;
  replacing_.emplace(id, Replacement{std::move(own), temporary, target, std::string(path)});
  return ReplacementStart{id, forWriter};
}

Outcome FileAccess::commitReplacement(std::int64_t id) {
  // Taking the entry out first ends the replacement whatever happens next: a second commit of the
  // same id gets the unknown-handle error.
  auto node = replacing_.extract(id);
  if (node.empty()) return unknownHandle(id);
  Replacement& replacement = node.mapped();
  // The content must reach the device before the rename; otherwise a power loss could leave the
  // target's name on an incomplete file.
  int error = flushToDevice(replacement.fd.get());
  if (const int closing = replacement.fd.close(); error == 0) error = closing;
  if (error == 0 && ::rename(replacement.temporary.c_str(), replacement.target.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    ::unlink(replacement.temporary.c_str());
    return osError("write", replacement.shownPath, error);
  }
  // The rename is an entry in the folder, so the folder needs its own flush. The file is already
  // in place by then, and a failure here is not reported.
  flushFolderOf(replacement.target);
  return std::nullopt;
}

void FileAccess::discardReplacement(std::int64_t id) {
  // An id that is unknown or already committed is ignored, so the file now in place is not
  // touched.
  auto node = replacing_.extract(id);
  if (!node.empty()) ::unlink(node.mapped().temporary.c_str());
}

Result<std::int64_t> FileAccess::openForWriting(std::string_view path, bool createNew) {
  auto location = scope_.resolve(path, FileAccessKind::Write);
  if (!location.ok()) return location.failure();
  // O_EXCL makes the creation exclusive: an existing file is never truncated.
  const int flags = O_WRONLY | O_CREAT | (createNew ? O_EXCL : O_TRUNC);
  std::unique_ptr<std::FILE, FileCloser> f(openResolvedStream(location.value(), flags, "wb"));
  if (!f) return osError("open", path, errno);
  // Numbers are taken only after a successful open and are not reused, so a closed handle cannot
  // reach a newer file.
  std::int64_t handle = nextHandle_++;
  open_.emplace(handle, std::move(f));
  return handle;
}

Outcome FileAccess::append(std::int64_t handle, std::string_view bytes) {
  auto it = open_.find(handle);
  if (it == open_.end()) return unknownHandle(handle);
  // Only the stream is kept for a handle, not its path, so errors name it as "#3".
  if (!writeAll(it->second.get(), bytes)) return osError("write", handleName(handle), errno);
  return std::nullopt;
}

Outcome FileAccess::close(std::int64_t handle) {
  auto node = open_.extract(handle);
  if (node.empty()) return unknownHandle(handle);
  // release hands the stream to fclose, which frees it even on failure; left in the node, it would
  // be closed twice. The handle is gone either way.
  if (std::fclose(node.mapped().release()) != 0) {
    return osError("close", handleName(handle), errno);
  }
  return std::nullopt;
}

Result<int> FileAccess::openDescriptor(std::string_view path, FileAccessKind kind) const {
  auto location = scope_.resolve(path, kind);
  if (!location.ok()) return location.failure();
  // Writing this way empties an existing file at the open itself, before any new content arrives;
  // beginReplacement keeps the old content until commit.
  const int flags = kind == FileAccessKind::Read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
  const int fd = openResolved(location.value(), flags);
  if (fd < 0) return osError("open", path, errno);
  return fd;
}

Result<int> FileAccess::duplicateHandle(std::int64_t handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return unknownHandle(handle);
  // The duplicate shares the kernel's file position, which does not count bytes still in the
  // stream's buffer, so they must go out first.
  if (std::fflush(it->second.get()) != 0) return osError("write", handleName(handle), errno);
  int fd = ::fcntl(::fileno(it->second.get()), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return osError("write", handleName(handle), errno);
  return fd;
}

}  // namespace nirva
