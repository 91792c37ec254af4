#include "file_scope.hpp"

#include <filesystem>

namespace nirva {
namespace {

// Absolute paths only; "a/../b" and "a//b" name the file they resolve to lexically.
std::optional<std::string> normalise(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::filesystem::path p(path);
  if (!p.is_absolute()) return std::nullopt;
  std::string normal = p.lexically_normal().string();
  if (normal.size() > 1 && normal.back() == '/') return std::nullopt;  // a folder
  return normal;
}

}  // namespace

std::string forbiddenPathMessage(std::string_view path) {
  return "forbidden path: " + std::string(path);
}

void FileScope::grantRead(std::string_view path) {
  if (auto p = normalise(path)) readable_.insert(*p);
}

void FileScope::grantWrite(std::string_view path) {
  if (auto p = normalise(path)) writable_.insert(*p);
}

std::optional<std::string> FileScope::check(std::string_view path, FileAccessKind kind) const {
  auto p = normalise(path);
  const auto& granted = kind == FileAccessKind::Read ? readable_ : writable_;
  if (p && granted.contains(*p)) return std::nullopt;
  return forbiddenPathMessage(path);
}

}  // namespace nirva
