#pragma once
// What a web-view backend supplies to the shell services: native dialogs, notifications,
// the default browser and printing. Results arrive through callbacks on the UI thread.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model_requests.hpp"
#include "result.hpp"

namespace nirva {

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct OpenDialogOptions {
  bool multiple = false;
  std::vector<FileFilter> filters;
  std::string title;
};

struct SaveDialogOptions {
  std::string defaultPath;  // a proposed file name, or a path
  std::vector<FileFilter> filters;
  std::string title;
};

enum class MessageKind { Info, Warning, Error };

struct MessageDialogOptions {
  std::string message;
  std::string title;
  MessageKind kind = MessageKind::Info;
  std::string okLabel;
  std::optional<std::string> cancelLabel;
  // For questions whose OK button loses something: Enter answers cancel.
  bool cancelIsDefault = false;
};

class ShellPlatform {
 public:
  virtual ~ShellPlatform() = default;

  // Absolute paths in the dialog's order; empty when cancelled.
  virtual void showOpenDialog(const OpenDialogOptions& options,
                              std::function<void(std::vector<std::string>)> done) = 0;
  virtual void showSaveDialog(const SaveDialogOptions& options,
                              std::function<void(std::optional<std::string>)> done) = 0;
  // True when the OK button was pressed; any other way of closing is the cancel answer.
  virtual void showMessageDialog(const MessageDialogOptions& options,
                                 std::function<void(bool okPressed)> done) = 0;

  virtual bool notificationsAvailable() = 0;
  // Empty on success, otherwise the error text.
  virtual std::optional<std::string> sendNotification(const std::string& title,
                                                      const std::string& body) = 0;
  // Called only with addresses that passed the allow-list.
  virtual std::optional<std::string> openInBrowser(const std::string& url) = 0;
  // Prints the page: through the print dialog, or, when `toFile` is given, straight into a PDF
  // at that path. `done` gets an error text when the file could not be written.
  virtual void printPage(const std::optional<std::string>& toFile,
                         std::function<void(std::optional<std::string> error)> done) = 0;

  // Sends a checked request to a local model server without following redirects; `done` gets
  // the reply, or a failure text that begins with one of the kModel... prefixes.
  virtual void sendModelRequest(const ModelRequest& request,
                                std::function<void(Result<ModelReply>)> done) = 0;

  // Gives the page's file channel an open descriptor (always taken over, closed on failure)
  // and answers the one-time token under which the page reaches it.
  virtual Result<std::string> handOverFile(int fd) = 0;
};

}  // namespace nirva
