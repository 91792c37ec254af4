#pragma once
// Reading and writing the files the user chose, through the file scope. Failures come back as
// error texts; the operating system's own wording is kept.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "file_descriptor.hpp"
#include "file_scope.hpp"
#include "result.hpp"

namespace nirva {

// A file being replaced: new content goes to a temporary file beside it, which takes the
// file's place only when committed, so a failed or abandoned write leaves the old file whole.
struct ReplacementStart {
  std::int64_t id;
  int fd;  // for the writer, who closes it
};

class FileAccess {
 public:
  explicit FileAccess(FileScope& scope) : scope_(scope) {}
  ~FileAccess();
  FileAccess(const FileAccess&) = delete;
  FileAccess& operator=(const FileAccess&) = delete;

  Result<std::string> readWhole(std::string_view path) const;
  // Replaces the file as a whole (see beginReplacement).
  Outcome writeWhole(std::string_view path, std::string_view bytes);
  // Opens for writing; with createNew it fails when the file exists.
  Result<std::int64_t> openForWriting(std::string_view path, bool createNew);
  Outcome append(std::int64_t handle, std::string_view bytes);
  Outcome close(std::int64_t handle);

  // A fresh descriptor for the page to read or write the file itself (write truncates or
  // creates it), or one sharing the position of an open file; the caller closes it.
  Result<int> openDescriptor(std::string_view path, FileAccessKind kind) const;
  Result<int> duplicateHandle(std::int64_t handle);

  // Writing a whole file in place of the old one: start, let the writer fill the descriptor,
  // then commit (flushed to the device, then renamed over the file) or discard.
  Result<ReplacementStart> beginReplacement(std::string_view path);
  Outcome commitReplacement(std::int64_t id);
  void discardReplacement(std::int64_t id);

  FileScope& scope() { return scope_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  struct Replacement {
    FileDescriptor fd;
    std::string temporary;
    std::string target;
    std::string shownPath;
  };
  FileScope& scope_;
  std::map<std::int64_t, std::unique_ptr<std::FILE, FileCloser>> open_;
  std::map<std::int64_t, Replacement> replacing_;
  std::int64_t nextHandle_ = 1;
};

}  // namespace nirva
