#include "file_scope.hpp"

#include <filesystem>
#include <system_error>

namespace nirva {
namespace {

// Where an absolute file path leads: the existing part resolved as the kernel would (links
// first, then ".."), the part that does not exist yet appended. None for folders and for
// anything that cannot be resolved.
std::optional<std::string> resolvedLocation(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  const std::filesystem::path p(path);
  if (!p.is_absolute()) return std::nullopt;
  const std::filesystem::path name = p.filename();
  if (name.empty() || name == "." || name == "..") return std::nullopt;  // a folder
  std::error_code error;
  const std::filesystem::path real = std::filesystem::weakly_canonical(p, error);
  if (error || !real.has_filename()) return std::nullopt;
  return real.string();
}

}  // namespace

std::string forbiddenPathMessage(std::string_view path) {
  return "forbidden path: " + std::string(path);
}

// The grant holds the file the chosen path reached when it was chosen.
void FileScope::grantRead(std::string_view path) {
  if (auto p = resolvedLocation(path)) readable_.insert(*p);
}

void FileScope::grantWrite(std::string_view path) {
  if (auto p = resolvedLocation(path)) writable_.insert(*p);
}

Result<std::string> FileScope::resolve(std::string_view path, FileAccessKind kind) const {
  auto p = resolvedLocation(path);
  const auto& granted = kind == FileAccessKind::Read ? readable_ : writable_;
  if (p && granted.contains(*p)) return std::move(*p);
  return Failure{forbiddenPathMessage(path)};
}

std::optional<std::string> FileScope::check(std::string_view path, FileAccessKind kind) const {
  auto resolved = resolve(path, kind);
  if (resolved.ok()) return std::nullopt;
  return resolved.failure().message;
}

}  // namespace nirva
