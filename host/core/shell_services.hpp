#pragma once
// The shell services behind the bridge: dialogs, file access, notifications, the URL opener
// and printing. Each checks its arguments and its permission before touching the platform.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "command_router.hpp"
#include "file_access.hpp"
#include "shell_platform.hpp"

namespace nirva {

// Answers that tests queue in place of a person at the dialogs; only in the test build.
struct DialogPresets;

class ShellServices {
 public:
  ShellServices(ShellPlatform& platform, FileAccess& files);
  ~ShellServices();
  ShellServices(const ShellServices&) = delete;
  ShellServices& operator=(const ShellServices&) = delete;

  void registerInto(CommandRouter& router);

  // The window is about to close: `done(true)` closes it. With unsaved work in the page, the
  // user is asked first (or a test's preset answers the question).
  void confirmClose(std::function<void(bool close)> done);

 private:
  void openDialog(const nlohmann::json& args, Respond respond);
  void saveDialog(const nlohmann::json& args, Respond respond);
  void messageDialog(const nlohmann::json& args, Respond respond);
  void openFile(const nlohmann::json& args, Respond respond);
  void closeFile(const nlohmann::json& args, Respond respond);
  void readFileChannel(const nlohmann::json& args, Respond respond);
  void openFileChannel(const nlohmann::json& args, Respond respond);
  void replaceFileChannel(const nlohmann::json& args, Respond respond);
  void endReplacement(const nlohmann::json& args, Respond respond, bool commit);
  void sendNotification(const nlohmann::json& args, Respond respond);
  void openUrl(const nlohmann::json& args, Respond respond);
  void modelRequest(const nlohmann::json& args, Respond respond);
  void presetDialog(const nlohmann::json& args, Respond respond);
  void presetPrint(const nlohmann::json& args, Respond respond);
  void setUnsavedWork(const nlohmann::json& args, Respond respond);

  ShellPlatform& platform_;
  FileAccess& files_;
  std::unique_ptr<DialogPresets> presets_;
  // Writes through the file channel waiting for the page's commit, by the token it was given.
  std::map<std::string, std::int64_t> replacements_;
  // What the page last said about work that closing the window would lose.
  bool unsavedWork_ = false;
  bool askingToClose_ = false;
};

// The question asked before closing a window with unsaved work, and its two answers.
inline constexpr const char* kUnsavedWorkQuestion = "لديك صفحات لم تُحفظ. هل تريد الإغلاق؟";
inline constexpr const char* kCloseWithoutSaving = "أغلق دون حفظ";
inline constexpr const char* kKeepWindow = "إلغاء";

// Texts the page sees from the notification permission mapping.
inline constexpr const char* kPermissionGranted = "granted";
inline constexpr const char* kPermissionDenied = "denied";

}  // namespace nirva
