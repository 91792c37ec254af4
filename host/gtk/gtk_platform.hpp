/*
 * Carries out the shell services for one window and its web view: the caller invokes a method and
 * gets its result either as the return value or through the `done` callback it passed in. The
 * object keeps only the two GTK pointers and a model HTTP client between calls.
 */
#pragma once
// The shell services' platform half on GTK: native dialogs, desktop notifications over the
// session bus, the default browser, and printing the web view.

#include <webkit2/webkit2.h>

#include "model_http.hpp"
#include "shell_platform.hpp"

namespace nirva::gtk {

class GtkPlatform final : public ShellPlatform {
 public:
  GtkPlatform(GtkWindow* window, WebKitWebView* view) : window_(window), view_(view) {}

  void showOpenDialog(const OpenDialogOptions& options,
                      std::function<void(std::vector<std::string>)> done) override;
  void showSaveDialog(const SaveDialogOptions& options,
                      std::function<void(std::optional<std::string>)> done) override;
  void showMessageDialog(const MessageDialogOptions& options,
                         std::function<void(bool okPressed)> done) override;
  bool notificationsAvailable() override;
  std::optional<std::string> sendNotification(const std::string& title,
                                              const std::string& body) override;
  std::optional<std::string> openInBrowser(const std::string& url) override;
  void printPage(const std::optional<std::string>& toFile,
                 std::function<void(std::optional<std::string>)> done) override;
  void sendModelRequest(const ModelRequest& request,
                        std::function<void(Result<ModelReply>)> done) override;
  Result<std::string> handOverFile(int fd) override;

 private:
  // Holds one libsoup session for as long as this object lives.
  ModelHttpClient models_;
  // Borrowed, like the view below: the constructor takes no reference, so neither pointer keeps
  // its object alive.
  GtkWindow* window_;
  WebKitWebView* view_;
};

}  // namespace nirva::gtk
