#include "file_access.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace nirva {
namespace {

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

bool writeAll(std::FILE* f, std::string_view bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
}

}  // namespace

Result<std::string> FileAccess::readWhole(std::string_view path) const {
  if (auto refused = scope_.check(path, FileAccessKind::Read)) return Failure{*refused};
  std::string p(path);
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(p.c_str(), "rb"));
  if (!f) return osError("open", path, errno);
  std::string bytes;
  if (std::fseek(f.get(), 0, SEEK_END) == 0) {
    long size = std::ftell(f.get());
    if (size > 0) bytes.reserve(static_cast<std::size_t>(size));
    std::rewind(f.get());
  }
  char buffer[1 << 16];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, f.get())) bytes.append(buffer, n);
  if (std::ferror(f.get())) return osError("read", path, errno);
  return bytes;
}

Outcome FileAccess::writeWhole(std::string_view path, std::string_view bytes) const {
  if (auto refused = scope_.check(path, FileAccessKind::Write)) return Failure{*refused};
  std::string p(path);
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(p.c_str(), "wb"));
  if (!f) return osError("open", path, errno);
  if (!writeAll(f.get(), bytes)) return osError("write", path, errno);
  if (std::fclose(f.release()) != 0) return osError("write", path, errno);
  return std::nullopt;
}

Result<std::int64_t> FileAccess::openForWriting(std::string_view path, bool createNew) {
  if (auto refused = scope_.check(path, FileAccessKind::Write)) return Failure{*refused};
  std::string p(path);
  // "x" makes the creation exclusive: an existing file is never truncated.
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(p.c_str(), createNew ? "wbx" : "wb"));
  if (!f) return osError("open", path, errno);
  std::int64_t handle = nextHandle_++;
  open_.emplace(handle, std::move(f));
  return handle;
}

Outcome FileAccess::append(std::int64_t handle, std::string_view bytes) {
  auto it = open_.find(handle);
  if (it == open_.end()) return unknownHandle(handle);
  if (!writeAll(it->second.get(), bytes)) return osError("write", handleName(handle), errno);
  return std::nullopt;
}

Outcome FileAccess::close(std::int64_t handle) {
  auto node = open_.extract(handle);
  if (node.empty()) return unknownHandle(handle);
  if (std::fclose(node.mapped().release()) != 0) {
    return osError("close", handleName(handle), errno);
  }
  return std::nullopt;
}

Result<int> FileAccess::openDescriptor(std::string_view path, FileAccessKind kind) const {
  if (auto refused = scope_.check(path, kind)) return Failure{*refused};
  std::string p(path);
  int flags = kind == FileAccessKind::Read ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC;
  int fd = ::open(p.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) return osError("open", path, errno);
  return fd;
}

Result<int> FileAccess::duplicateHandle(std::int64_t handle) {
  auto it = open_.find(handle);
  if (it == open_.end()) return unknownHandle(handle);
  if (std::fflush(it->second.get()) != 0) return osError("write", handleName(handle), errno);
  int fd = ::fcntl(::fileno(it->second.get()), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return osError("write", handleName(handle), errno);
  return fd;
}

}  // namespace nirva
