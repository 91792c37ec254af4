#include "shell_services.hpp"

#include <gtest/gtest.h>

#include <optional>

#include "fake_platform.hpp"

namespace nirva {
namespace {

using nlohmann::json;

using testing::FakePlatform;

class ShellServicesTest : public ::testing::Test {
 protected:
  ShellServicesTest() {
    commands.add("agent_load", [this](const json&) {
      ++appCalls;
      return Reply::ok("");
    });
    services.registerInto(router);
  }

  Reply call(const std::string& name, const json& args = json::object()) {
    std::optional<Reply> answer;
    int answers = 0;
    router.dispatch(name, args, [&](Reply r) {
      ++answers;
      answer = std::move(r);
    });
    EXPECT_EQ(answers, 1) << name << " must answer exactly once";
    return answer.value_or(Reply::fail("no answer"));
  }

  CommandTable commands;
  CommandRouter router{commands};
  FakePlatform platform;
  FileScope scope;
  FileAccess files{scope};
  ShellServices services{platform, files};
  int appCalls = 0;
};

TEST_F(ShellServicesTest, RoutesByExactNameAndRefusesUnknownNames) {
  EXPECT_EQ(call("agent_load").value, "");
  EXPECT_EQ(appCalls, 1);
  for (const char* name : {"agent_laod", "dialog_Open", "print ", "", "test_preset_dialogs"}) {
    Reply r = call(name);
    ASSERT_TRUE(r.failed()) << name;
    EXPECT_EQ(*r.error, commandNotFoundMessage(name));
  }
  EXPECT_EQ(appCalls, 1);
  EXPECT_FALSE(platform.lastOpen);
  EXPECT_THROW(router.add("agent_load", {}), std::logic_error);
  EXPECT_THROW(router.add("print", {}), std::logic_error);
}

TEST_F(ShellServicesTest, OpenDialogGrantsReadingOfTheChosenFilesOnly) {
  platform.openAnswer = {"/docs/a.pdf", "/docs/b.png"};
  Reply r =
      call("dialog_open", {{"multiple", true},
                           {"directory", false},
                           {"filters", {{{"name", "PDF / صور"}, {"extensions", {"pdf", "png"}}}}}});
  EXPECT_EQ(r.value, json({"/docs/a.pdf", "/docs/b.png"}));
  ASSERT_TRUE(platform.lastOpen);
  EXPECT_TRUE(platform.lastOpen->multiple);
  ASSERT_EQ(platform.lastOpen->filters.size(), 1u);
  EXPECT_EQ(platform.lastOpen->filters[0].name, "PDF / صور");
  EXPECT_EQ(platform.lastOpen->title, "اختر ملفًا");
  EXPECT_FALSE(scope.check("/docs/a.pdf", FileAccessKind::Read));
  EXPECT_FALSE(scope.check("/docs/b.png", FileAccessKind::Read));
  EXPECT_TRUE(scope.check("/docs/a.pdf", FileAccessKind::Write));
  EXPECT_TRUE(scope.check("/docs/c.pdf", FileAccessKind::Read));

  platform.openAnswer = {"/docs/one.json"};
  EXPECT_EQ(call("dialog_open", {{"multiple", false}, {"title", "اختر ملفات PDF أو صورًا"}}).value,
            "/docs/one.json");
  EXPECT_EQ(platform.lastOpen->title, "اختر ملفات PDF أو صورًا");
  platform.openAnswer = {};
  EXPECT_TRUE(call("dialog_open").value.is_null());
}

TEST_F(ShellServicesTest, SaveDialogGrantsWritingOfTheChosenPath) {
  platform.saveAnswer = "/out/nirva-cv-2025-01-01.json";
  Reply r = call("dialog_save", {{"defaultPath", "nirva-cv-2025-01-01.json"},
                                 {"filters", {{{"name", "JSON"}, {"extensions", {"json"}}}}}});
  EXPECT_EQ(r.value, "/out/nirva-cv-2025-01-01.json");
  EXPECT_EQ(platform.lastSave->defaultPath, "nirva-cv-2025-01-01.json");
  EXPECT_EQ(platform.lastSave->title, "احفظ الملف");
  EXPECT_FALSE(scope.check("/out/nirva-cv-2025-01-01.json", FileAccessKind::Write));
  platform.saveAnswer.reset();
  EXPECT_TRUE(call("dialog_save", {{"defaultPath", "x.txt"}}).value.is_null());
}

TEST_F(ShellServicesTest, MessageDialogAnswersThePressedLabel) {
  json question = {{"message", "مسح كل بيانات السيرة من هذا الجهاز؟"},
                   {"title", "نيرفا للكمبيوتر"},
                   {"kind", "warning"},
                   {"okLabel", "نعم"},
                   {"cancelLabel", "إلغاء"}};
  EXPECT_EQ(call("dialog_message", question).value, "نعم");
  EXPECT_EQ(platform.lastMessage->kind, MessageKind::Warning);
  EXPECT_EQ(platform.lastMessage->title, "نيرفا للكمبيوتر");
  platform.okAnswer = false;
  EXPECT_EQ(call("dialog_message", question).value, "إلغاء");
}

TEST_F(ShellServicesTest, ClosingAsksOnlyWhileThePageHasUnsavedWork) {
  std::vector<bool> answers;
  auto record = [&answers](bool close) { answers.push_back(close); };
  services.confirmClose(record);
  EXPECT_FALSE(platform.lastMessage.has_value());

  EXPECT_FALSE(call("window_set_unsaved", {{"unsaved", true}}).failed());
  platform.okAnswer = false;
  services.confirmClose(record);
  ASSERT_TRUE(platform.lastMessage.has_value());
  EXPECT_EQ(platform.lastMessage->message, kUnsavedWorkQuestion);
  EXPECT_EQ(platform.lastMessage->okLabel, kCloseWithoutSaving);
  EXPECT_EQ(platform.lastMessage->cancelLabel, std::optional<std::string>(kKeepWindow));
  EXPECT_TRUE(platform.lastMessage->cancelIsDefault);
  platform.okAnswer = true;
  services.confirmClose(record);

  EXPECT_FALSE(call("window_set_unsaved", {{"unsaved", false}}).failed());
  services.confirmClose(record);
  EXPECT_EQ(answers, (std::vector<bool>{true, false, true, true}));
  EXPECT_TRUE(call("window_set_unsaved", {{"unsaved", "yes"}}).failed());
  EXPECT_TRUE(call("window_set_unsaved", json::object()).failed());
}

TEST_F(ShellServicesTest, MalformedArgumentsAreRefusedBeforeAnyDialog) {
  const std::pair<const char*, json> cases[] = {
      {"dialog_open", {{"multiple", "yes"}}},
      {"dialog_open", {{"directory", true}}},
      {"dialog_open", {{"filters", {{{"extensions", {"pdf"}}}}}}},
      {"dialog_open", json::array()},
      {"dialog_message", {{"title", "x"}}},
      {"dialog_message", {{"message", "x"}, {"kind", "loud"}}},
      {"fs_open", {{"path", "/x"}}},
      {"fs_close", {{"handle", "one"}}},
      {"opener_open_url", json::object()},
      {"notification_send", {{"body", "x"}}},
      {"model_request", json::object()},
      {"model_request", {{"url", "http://127.0.0.1:11434/api/tags"}, {"method", "PUT"}}},
      {"model_request", {{"url", "http://127.0.0.1:11434/api/tags"}, {"body", "{}"}}},
      {"model_request", {{"url", "http://127.0.0.1:11434/api/tags"}, {"timeoutMs", 45'001}}},
      {"model_request", {{"url", "http://127.0.0.1:11434/api/tags"}, {"timeoutMs", 0}}},
      {"model_request", {{"url", "http://127.0.0.1:11434/api/tags"}, {"timeoutMs", "5"}}},
  };
  for (const auto& [name, args] : cases) {
    Reply r = call(name, args);
    ASSERT_TRUE(r.failed()) << name << " " << args;
    EXPECT_TRUE(r.error->starts_with(std::string("invalid args for command ") + name)) << *r.error;
  }
  EXPECT_FALSE(platform.lastOpen);
  EXPECT_FALSE(platform.lastMessage);
}

TEST_F(ShellServicesTest, OpenerChecksTheAllowListBeforeTheBrowser) {
  Reply refused = call("opener_open_url", {{"url", "https://example.org/"}});
  EXPECT_EQ(*refused.error, "not allowed to open url https://example.org/");
  EXPECT_TRUE(platform.opened.empty());
  EXPECT_FALSE(call("opener_open_url", {{"url", "https://nirva.example/news"}}).failed());
  EXPECT_EQ(platform.opened, std::vector<std::string>{"https://nirva.example/news"});
}

TEST_F(ShellServicesTest, ModelRequestsReachOnlyTheThreeLoopbackServers) {
  const char* refused[] = {
      "http://127.0.0.1:11434",           "http://127.0.0.1:11434/api/tags?x=1",
      "http://127.0.0.1:9999/api/tags",   "http://localhost:11434/api/tags",
      "https://127.0.0.1:11434/api/tags", "http://127.0.0.1:11434@evil.example/api/tags",
      "http://127.0.0.1:80801/api/tags",  "http://127.0.0.1:1234/../v1/models",
      "http://127.0.0.1:1234/v1/%2e%2e/x"};
  for (const char* url : refused) {
    Reply r = call("model_request", {{"url", url}});
    ASSERT_TRUE(r.failed()) << url;
    EXPECT_EQ(*r.error, std::string("address not allowed: ") + url);
  }
  EXPECT_TRUE(platform.modelRequests.empty());

  Reply tags = call("model_request", {{"url", "http://127.0.0.1:11434/api/tags"}});
  EXPECT_EQ(tags.value, json({{"status", 200}, {"body", "{}"}}));
  ASSERT_EQ(platform.modelRequests.size(), 1u);
  EXPECT_EQ(platform.modelRequests[0].method, "GET");
  EXPECT_EQ(platform.modelRequests[0].timeout, std::chrono::milliseconds(45'000));

  platform.modelAnswer = ModelReply{503, "busy \xff"};
  Reply chat = call("model_request", {{"url", "http://127.0.0.1:1234/v1/chat/completions"},
                                      {"method", "POST"},
                                      {"body", R"({"model":"m"})"},
                                      {"timeoutMs", 1600}});
  EXPECT_EQ(chat.value, json({{"status", 503}, {"body", "busy \xEF\xBF\xBD"}}));
  EXPECT_EQ(platform.modelRequests[1].body, std::optional<std::string>(R"({"model":"m"})"));
  EXPECT_EQ(platform.modelRequests[1].timeout, std::chrono::milliseconds(1600));

  platform.modelAnswer = Failure{"timed out: no answer"};
  EXPECT_EQ(*call("model_request", {{"url", "http://127.0.0.1:8080/v1/models"}}).error,
            "timed out: no answer");
}

TEST_F(ShellServicesTest, FileOperationsOutsideTheChosenPathsNameThePath) {
  Reply r =
      call("fs_open", {{"path", "/tmp/not-chosen.txt"}, {"write", true}, {"createNew", true}});
  EXPECT_EQ(*r.error, "forbidden path: /tmp/not-chosen.txt");
  EXPECT_EQ(*call("fs_close", {{"handle", 3}}).error, "unknown file handle 3");
}

TEST_F(ShellServicesTest, NotificationPermissionFollowsTheService) {
  EXPECT_EQ(call("notification_is_permission_granted").value, false);
  EXPECT_EQ(call("notification_request_permission").value, "denied");
  EXPECT_EQ(*call("notification_send", {{"title", "تذكير"}, {"body", "x"}}).error, "no service");
  platform.notifications = true;
  EXPECT_EQ(call("notification_is_permission_granted").value, true);
  EXPECT_EQ(call("notification_request_permission").value, "granted");
  EXPECT_FALSE(call("notification_send", {{"title", "تذكير"}}).failed());
}

TEST_F(ShellServicesTest, PrintOpensTheDialogAndPassesOnAFailure) {
  EXPECT_FALSE(call("print").failed());
  platform.printError = "cannot write";
  EXPECT_EQ(*call("print").error, "cannot write");
  EXPECT_EQ(platform.printedTo, (std::vector<std::optional<std::string>>{{}, {}}));
}

#ifdef NIRVA_TEST_BUILD
TEST_F(ShellServicesTest, TestBuildPresetsAnswerTheNextDialogInsteadOfAPerson) {
  EXPECT_FALSE(call("test_preset_dialog", {{"open", {"/p/a.pdf"}}}).failed());
  EXPECT_EQ(call("dialog_open").value, "/p/a.pdf");
  EXPECT_FALSE(platform.lastOpen);
  EXPECT_FALSE(scope.check("/p/a.pdf", FileAccessKind::Read));
}

TEST_F(ShellServicesTest, TestBuildPresetAnswersTheCloseQuestion) {
  std::vector<bool> answers;
  EXPECT_FALSE(call("window_set_unsaved", {{"unsaved", true}}).failed());
  EXPECT_FALSE(call("test_preset_dialog", {{"message", kKeepWindow}}).failed());
  EXPECT_FALSE(call("test_preset_dialog", {{"message", kCloseWithoutSaving}}).failed());
  services.confirmClose([&](bool close) { answers.push_back(close); });
  services.confirmClose([&](bool close) { answers.push_back(close); });
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_FALSE(platform.lastMessage);
}

TEST_F(ShellServicesTest, TestBuildPrintPresetSendsTheNextPrintToThatFileOnce) {
  for (const json& bad : {json::object(), json{{"path", "relative.pdf"}}, json{{"path", 3}}}) {
    EXPECT_TRUE(call("test_preset_print", bad).failed()) << bad.dump();
  }
  EXPECT_EQ(platform.prints, 0);
  EXPECT_FALSE(call("test_preset_print", {{"path", "/tmp/out/a - CV.pdf"}}).failed());
  EXPECT_FALSE(call("print").failed());
  EXPECT_FALSE(call("print").failed());
  EXPECT_EQ(platform.printedTo,
            (std::vector<std::optional<std::string>>{"/tmp/out/a - CV.pdf", std::nullopt}));
}
#endif

}  // namespace
}  // namespace nirva
