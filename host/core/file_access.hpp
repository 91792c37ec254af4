#pragma once
// Reading and writing the files the user chose, through the file scope. Failures come back as
// error texts; the operating system's own wording is kept.

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "file_scope.hpp"
#include "result.hpp"

namespace nirva {

class FileAccess {
 public:
  explicit FileAccess(FileScope& scope) : scope_(scope) {}

  Result<std::string> readWhole(std::string_view path) const;
  Outcome writeWhole(std::string_view path, std::string_view bytes) const;
  // Opens for writing; with createNew it fails when the file exists.
  Result<std::int64_t> openForWriting(std::string_view path, bool createNew);
  Outcome append(std::int64_t handle, std::string_view bytes);
  Outcome close(std::int64_t handle);

  // A fresh descriptor for the page to read or write the file itself (write truncates or
  // creates it), or one sharing the position of an open file; the caller closes it.
  Result<int> openDescriptor(std::string_view path, FileAccessKind kind) const;
  Result<int> duplicateHandle(std::int64_t handle);

  FileScope& scope() { return scope_; }

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  FileScope& scope_;
  std::map<std::int64_t, std::unique_ptr<std::FILE, FileCloser>> open_;
  std::int64_t nextHandle_ = 1;
};

}  // namespace nirva
