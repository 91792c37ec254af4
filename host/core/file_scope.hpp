#pragma once
// The files the page may touch: only those the user chose in an open or save dialog since
// start. Paths are compared after lexical normalisation; nothing is granted in advance.

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace nirva {

enum class FileAccessKind { Read, Write };

class FileScope {
 public:
  void grantRead(std::string_view path);   // chosen in an open dialog
  void grantWrite(std::string_view path);  // chosen in a save dialog
  // Empty when allowed; otherwise the forbidden-path error naming the path as given.
  std::optional<std::string> check(std::string_view path, FileAccessKind kind) const;

 private:
  std::set<std::string, std::less<>> readable_;
  std::set<std::string, std::less<>> writable_;
};

std::string forbiddenPathMessage(std::string_view path);

}  // namespace nirva
