/*
 * Stands in for the desktop shell so that code using it can be tested without windows or a
 * network. A test sets the answer fields, runs the code and then looks at the recorded requests.
 * Callbacks run before the call returns, so no event loop is needed, and code under test must cope
 * with being called back at once.
 */
#pragma once
// A shell platform for tests: dialogs answer from fields the test sets, and every request is
// recorded.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell_platform.hpp"

namespace nirva::testing {

class FakePlatform final : public ShellPlatform {
 public:
  std::vector<std::string> openAnswer;
  std::optional<std::string> saveAnswer;
  bool okAnswer = true;
  bool notifications = false;
  // The last... fields keep just the latest request, and stay empty until a dialog of that kind
  // was asked for.
  std::optional<OpenDialogOptions> lastOpen;
  std::optional<SaveDialogOptions> lastSave;
  std::optional<MessageDialogOptions> lastMessage;
  std::vector<std::string> opened;
  int prints = 0;
  // One entry for each print; an entry without a value means the caller named no file.
  std::vector<std::optional<std::string>> printedTo;
  std::optional<std::string> printError;

  void showOpenDialog(const OpenDialogOptions& o,
                      std::function<void(std::vector<std::string>)> done) override {
    lastOpen = o;
    done(openAnswer);
  }
  void showSaveDialog(const SaveDialogOptions& o,
                      std::function<void(std::optional<std::string>)> done) override {
    lastSave = o;
    done(saveAnswer);
  }
  void showMessageDialog(const MessageDialogOptions& o, std::function<void(bool)> done) override {
    lastMessage = o;
    done(okAnswer);
  }
  bool notificationsAvailable() override { return notifications; }
  std::optional<std::string> sendNotification(const std::string&, const std::string&) override {
    // The same flag drives the availability answer and the sending, so the two cannot disagree. No
    // value means success.
    return notifications ? std::nullopt : std::optional<std::string>("no service");
  }
  std::optional<std::string> openInBrowser(const std::string& url) override {
    opened.push_back(url);
    return std::nullopt;
  }
  void printPage(const std::optional<std::string>& toFile,
                 std::function<void(std::optional<std::string>)> done) override {
    ++prints;
    printedTo.push_back(toFile);
    done(printError);
  }
  void sendModelRequest(const ModelRequest& request,
                        std::function<void(Result<ModelReply>)> done) override {
    modelRequests.push_back(request);
    done(modelAnswer);
  }
  std::vector<ModelRequest> modelRequests;
  Result<ModelReply> modelAnswer = ModelReply{200, "{}"};
  // The descriptor is recorded, not read or closed. It is added before counting, so the first
  // token is token-1.
  Result<std::string> handOverFile(int fd) override {
    handedOver.push_back(fd);
    return std::string("token-") + std::to_string(handedOver.size());
  }
  std::vector<int> handedOver;
};

}  // namespace nirva::testing
