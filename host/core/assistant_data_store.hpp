#pragma once
// The assistant's data file "qurmo.json": read whole, replaced whole through "qurmo.tmp".

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "result.hpp"

namespace nirva {

inline constexpr std::size_t kMaxAssistantDataBytes = 4'000'000;
inline constexpr char kAssistantDataFileName[] = "qurmo.json";
inline constexpr char kAssistantDataTempFileName[] = "qurmo.tmp";
inline constexpr char kInvalidUtf8Message[] = "stream did not contain valid UTF-8";
inline constexpr char kSaveLockUnusableMessage[] = "تعذر قفل التخزين";
inline constexpr char kDataTooLargeMessage[] = "البيانات أكبر من الحد المسموح";

class AssistantDataStore {
 public:
  // Resolves the data folder (not yet created) at every call.
  using FolderLocator = std::function<Result<std::filesystem::path>()>;

  explicit AssistantDataStore(FolderLocator locateFolder);

  // The file's whole text; the empty text when there is no file yet.
  Result<std::string> load() const;

  // Checks size and JSON well-formedness, then replaces the file with `json` byte for byte.
  // The file always holds either the whole old text or the whole new one, even across a
  // crash or power loss: the new text is flushed before the rename and the folder after it.
  Outcome save(std::string_view json) const;

 private:
  Result<std::filesystem::path> preparedFolder() const;

  FolderLocator locateFolder_;
};

}  // namespace nirva
