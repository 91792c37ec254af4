#pragma once
// The files the page may touch: only those the user chose in an open or save dialog since
// start. A path is judged by the file it actually reaches: symbolic links and ".." are resolved
// the way the kernel resolves them, so "chosen-folder/link/../file" names the file beside the
// link's target, not the chosen file. Nothing is granted in advance.

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "result.hpp"

namespace nirva {

enum class FileAccessKind { Read, Write };

class FileScope {
 public:
  void grantRead(std::string_view path);   // chosen in an open dialog
  void grantWrite(std::string_view path);  // chosen in a save dialog
  // The resolved location to open (it holds no symbolic link), or the forbidden-path error
  // naming the path as given.
  Result<std::string> resolve(std::string_view path, FileAccessKind kind) const;
  // Empty when allowed; otherwise the forbidden-path error.
  std::optional<std::string> check(std::string_view path, FileAccessKind kind) const;

 private:
  std::set<std::string, std::less<>> readable_;
  std::set<std::string, std::less<>> writable_;
};

std::string forbiddenPathMessage(std::string_view path);

}  // namespace nirva
