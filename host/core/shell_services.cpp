/*
 * Answers the page's shell commands. registerInto gives the router the handlers; those that read
 * arguments run inside checked, then call FileAccess or the platform and respond with a Reply. A
 * path chosen in a dialog is granted to the file scope before the page learns it, which ties the
 * dialog commands to the file commands. Whole-file writes take two commands: fs_write_channel
 * starts one and yields a token, then fs_commit_channel or fs_discard_channel ends it. Queued
 * presets stand in for dialogs, and confirmClose uses the page's last unsaved-work report to
 * decide whether to ask.
 */
#include "shell_services.hpp"

#include <cstdio>
#include <deque>
#include <stdexcept>
#include <utility>

#include "product.hpp"
#include "url_allow_list.hpp"

namespace nirva {

using nlohmann::json;

// First in, first out, one queue per kind of dialog. An empty list in `open` or an empty optional
// in `save` is a queued cancel, which differs from an empty queue: that one lets the real dialog
// appear.
struct DialogPresets {
  std::deque<std::vector<std::string>> open;
  std::deque<std::optional<std::string>> save;
  std::deque<std::string> message;
  std::deque<std::string> print;
};

namespace {

// Native dialogs speak the interface's language; the page may name what is being chosen.
constexpr const char* kOpenTitle = "اختر ملفًا";
constexpr const char* kSaveTitle = "احفظ الملف";

// Reads an optional field of one type; a present field of another type is an error.
template <typename T>
T field(const json& args, const char* name, T fallback) {
  if (!args.is_object()) throw std::invalid_argument("arguments must be an object");
  auto it = args.find(name);
  if (it == args.end() || it->is_null()) return fallback;
  // The JSON library's own exceptions are not std::invalid_argument, so without this translation
  // they would pass through the catch in checked.
  try {
    return it->get<T>();
  } catch (const json::exception&) {
    throw std::invalid_argument(std::string("`") + name + "` has the wrong type");
  }
}

template <typename T>
T required(const json& args, const char* name) {
  if (!args.is_object() || !args.contains(name) || args.at(name).is_null()) {
    throw std::invalid_argument(std::string("missing `") + name + "`");
  }
  return field<T>(args, name, T{});
}

// Keeps an absent field apart from an empty text, which field with a "" fallback would merge.
std::optional<std::string> optionalText(const json& args, const char* name) {
  if (!args.is_object() || !args.contains(name) || args.at(name).is_null()) return std::nullopt;
  return required<std::string>(args, name);
}

std::vector<FileFilter> filtersFrom(const json& args) {
  std::vector<FileFilter> filters;
  for (const json& f : field<json>(args, "filters", json::array())) {
    if (!f.is_object()) throw std::invalid_argument("each filter must be an object");
    filters.push_back(
        {required<std::string>(f, "name"), field<std::vector<std::string>>(f, "extensions", {})});
  }
  return filters;
}

MessageKind kindFrom(const std::string& kind) {
  if (kind == "info") return MessageKind::Info;
  if (kind == "warning") return MessageKind::Warning;
  if (kind == "error") return MessageKind::Error;
  throw std::invalid_argument(R"(`kind` must be "info", "warning" or "error")");
}

// Runs one handler body, turning bad arguments into the command's error answer.
template <typename Body>
ServiceHandler checked(const char* command, Body body) {
  // `respond` is passed on as a copy, so it is still usable in the catch. Only exceptions thrown
  // before the handler returns arrive here; a dialog callback that runs later is outside the try,
  // so arguments must be read before a dialog opens.
  return [command, body](const json& args, Respond respond) {
    try {
      body(args, respond);
    } catch (const std::invalid_argument& e) {
      respond(Reply::fail(invalidArgsMessage(command, e.what())));
    }
  };
}

}  // namespace

ShellServices::ShellServices(ShellPlatform& platform, FileAccess& files)
    : platform_(platform), files_(files), presets_(std::make_unique<DialogPresets>()) {}

// Defined where DialogPresets is complete, because unique_ptr needs the full type to delete it.
ShellServices::~ShellServices() = default;

// The handlers hold `this`, so this object must outlive the router's last call to them.
void ShellServices::registerInto(CommandRouter& router) {
  using Method = void (ShellServices::*)(const json&, Respond);
  auto bind = [this](const char* name, Method method) {
    return checked(name,
                   [this, method](const json& a, Respond r) { (this->*method)(a, std::move(r)); });
  };
  router.add("dialog_open", bind("dialog_open", &ShellServices::openDialog));
  router.add("dialog_save", bind("dialog_save", &ShellServices::saveDialog));
  router.add("dialog_message", bind("dialog_message", &ShellServices::messageDialog));
  router.add("fs_open", bind("fs_open", &ShellServices::openFile));
  router.add("fs_close", bind("fs_close", &ShellServices::closeFile));
  router.add("fs_read_channel", bind("fs_read_channel", &ShellServices::readFileChannel));
  router.add("fs_write_channel", bind("fs_write_channel", &ShellServices::replaceFileChannel));
  router.add("fs_commit_channel", checked("fs_commit_channel", [this](const json& a, Respond r) {
               endReplacement(a, r, true);
             }));
  router.add("fs_discard_channel", checked("fs_discard_channel", [this](const json& a, Respond r) {
               endReplacement(a, r, false);
             }));
  router.add("fs_write_open_channel",
             bind("fs_write_open_channel", &ShellServices::openFileChannel));
  router.add("notification_is_permission_granted", [this](const json&, Respond respond) {
    respond(Reply::ok(platform_.notificationsAvailable()));
  });
  router.add("notification_request_permission", [this](const json&, Respond respond) {
    respond(Reply::ok(platform_.notificationsAvailable() ? kPermissionGranted : kPermissionDenied));
  });
  router.add("notification_send", bind("notification_send", &ShellServices::sendNotification));
  router.add("opener_open_url", bind("opener_open_url", &ShellServices::openUrl));
  router.add("model_request", bind("model_request", &ShellServices::modelRequest));
  router.add("window_set_unsaved", bind("window_set_unsaved", &ShellServices::setUnsavedWork));
  router.add("print", [this](const json&, Respond respond) {
    // Without a queued path this stays empty, which tells the platform to use the print dialog.
    std::optional<std::string> toFile;
    if (!presets_->print.empty()) {
      toFile = std::move(presets_->print.front());
      presets_->print.pop_front();
    }
    platform_.printPage(toFile, [respond](std::optional<std::string> error) {
      respond(error ? Reply::fail(*error) : Reply::ok());
    });
  });
#ifdef NIRVA_TEST_BUILD
  // Only these two commands fill the queues, so where they are not registered the preset branches
  // are not taken.
  router.add("test_preset_dialog", bind("test_preset_dialog", &ShellServices::presetDialog));
  router.add("test_preset_print", bind("test_preset_print", &ShellServices::presetPrint));
#endif
}

void ShellServices::openDialog(const json& args, Respond respond) {
  OpenDialogOptions options{field<bool>(args, "multiple", false), filtersFrom(args),
                            field<std::string>(args, "title", "")};
  if (options.title.empty()) options.title = kOpenTitle;
  if (field<bool>(args, "directory", false)) {
    throw std::invalid_argument("choosing folders is not supported");
  }
  // Shared by presets and the real dialog, so a test's answer gets the same grants. The grants
  // come before the answer, since the page may use a path as soon as it has it. With `multiple`,
  // one file still answers as a list, ["/a.pdf"]; otherwise as "/a.pdf".
  auto finish = [this, multiple = options.multiple, respond](std::vector<std::string> paths) {
    if (paths.empty()) return respond(Reply::ok());
    if (!multiple) paths.resize(1);
    for (const auto& p : paths) files_.scope().grantRead(p);
    respond(Reply::ok(multiple ? json(paths) : json(paths.front())));
  };
  if (!presets_->open.empty()) {
    auto answer = std::move(presets_->open.front());
    presets_->open.pop_front();
    return finish(std::move(answer));
  }
  platform_.showOpenDialog(options, finish);
}

void ShellServices::saveDialog(const json& args, Respond respond) {
  SaveDialogOptions options{field<std::string>(args, "defaultPath", ""), filtersFrom(args),
                            kSaveTitle};
  // A cancel grants nothing and answers success without a value; a chosen path is granted for
  // writing before it is answered.
  auto finish = [this, respond](std::optional<std::string> path) {
    if (!path) return respond(Reply::ok());
    files_.scope().grantWrite(*path);
    respond(Reply::ok(*path));
  };
  if (!presets_->save.empty()) {
    auto answer = std::move(presets_->save.front());
    presets_->save.pop_front();
    return finish(std::move(answer));
  }
  platform_.showSaveDialog(options, finish);
}

void ShellServices::messageDialog(const json& args, Respond respond) {
  MessageDialogOptions options{
      required<std::string>(args, "message"), field<std::string>(args, "title", ""),
      kindFrom(field<std::string>(args, "kind", "info")),
      field<std::string>(args, "okLabel", "موافق"), optionalText(args, "cancelLabel")};
  if (!presets_->message.empty()) {
    auto label = std::move(presets_->message.front());
    presets_->message.pop_front();
    return respond(Reply::ok(label));
  }
  // The answer is a label, not a boolean. With only an OK button, closing the dialog any other way
  // also answers `okLabel`; with okLabel "Yes" and cancelLabel "No", it answers "No".
  platform_.showMessageDialog(options, [options, respond](bool okPressed) {
    respond(Reply::ok(okPressed || !options.cancelLabel ? options.okLabel : *options.cancelLabel));
  });
}

void ShellServices::setUnsavedWork(const json& args, Respond respond) {
  unsavedWork_ = required<bool>(args, "unsaved");
  respond(Reply::ok());
}

void ShellServices::confirmClose(std::function<void(bool close)> done) {
  if (!unsavedWork_) return done(true);
  // A second close request while the question is open is the same request.
  if (askingToClose_) return done(false);
  // Same queue as messageDialog, so the oldest label goes to whichever asks first.
  if (!presets_->message.empty()) {
    auto label = std::move(presets_->message.front());
    presets_->message.pop_front();
#ifdef NIRVA_TEST_BUILD
    std::fprintf(stderr, "nirva-desktop: asked \"%s\", answered \"%s\"\n", kUnsavedWorkQuestion,
                 label.c_str());
#endif
    // Any label but the exact closing text keeps the window open.
    return done(label == kCloseWithoutSaving);
  }
  // Set before the dialog is shown: if the callback ran at once, setting it afterwards would leave
  // it true and refuse later close requests.
  askingToClose_ = true;
  // The final true is cancelIsDefault, so pressing Enter keeps the window.
  MessageDialogOptions options{kUnsavedWorkQuestion, std::string(window_record::kTitle),
                               MessageKind::Warning, kCloseWithoutSaving,
                               kKeepWindow,          true};
  platform_.showMessageDialog(options, [this, done = std::move(done)](bool okPressed) {
    // Cleared before `done`, so a close request made from within it can ask again.
    askingToClose_ = false;
    done(okPressed);
  });
}

void ShellServices::openFile(const json& args, Respond respond) {
  auto path = required<std::string>(args, "path");
  // An absent `write` counts as false and is refused; reading goes through fs_read_channel
  // instead.
  if (!field<bool>(args, "write", false)) {
    throw std::invalid_argument("files can only be opened for writing");
  }
  auto handle = files_.openForWriting(path, field<bool>(args, "createNew", false));
  respond(handle.ok() ? Reply::ok(handle.value()) : Reply::fail(handle.failure().message));
}

void ShellServices::closeFile(const json& args, Respond respond) {
  respond(Reply::from(files_.close(required<std::int64_t>(args, "handle"))));
}

namespace {

Reply handOver(ShellPlatform& platform, const Result<int>& fd) {
  if (!fd.ok()) return Reply::fail(fd.failure().message);
  // handOverFile takes the descriptor over even when it fails, so closing it here as well would
  // close it twice.
  auto token = platform.handOverFile(fd.value());
  return token.ok() ? Reply::ok(token.value()) : Reply::fail(token.failure().message);
}

}  // namespace

// The bytes of readFile: checked here, then read by the page itself.
void ShellServices::readFileChannel(const json& args, Respond respond) {
  auto path = required<std::string>(args, "path");
  respond(handOver(platform_, files_.openDescriptor(path, FileAccessKind::Read)));
}

// The page writes a whole file into a temporary one beside it; the file is replaced only when
// the page commits, so a failed write never leaves it cut off.
void ShellServices::replaceFileChannel(const json& args, Respond respond) {
  auto path = required<std::string>(args, "path");
  auto started = files_.beginReplacement(path);
  if (!started.ok()) return respond(Reply::fail(started.failure().message));
  auto token = platform_.handOverFile(started.value().fd);
  if (!token.ok()) {
    // The platform has already closed the descriptor, but the replacement begun above is still
    // pending in FileAccess and must be dropped.
    files_.discardReplacement(started.value().id);
    return respond(Reply::fail(token.failure().message));
  }
  // Recorded before the answer, because the page can commit only a token found here.
  replacements_[token.value()] = started.value().id;
  respond(Reply::ok(token.value()));
}

void ShellServices::endReplacement(const json& args, Respond respond, bool commit) {
  auto token = required<std::string>(args, "token");
  // Taking the entry out makes a token good for one ending: a second commit or discard finds
  // nothing, even if the first commit failed.
  auto node = replacements_.extract(token);
  if (node.empty()) return respond(Reply::fail("no file is being written under this token"));
  if (!commit) {
    files_.discardReplacement(node.mapped());
    return respond(Reply::ok());
  }
  respond(Reply::from(files_.commitReplacement(node.mapped())));
}

void ShellServices::openFileChannel(const json& args, Respond respond) {
  // The platform takes over the descriptor it is given, so a duplicate is passed on instead of the
  // handle's own.
  respond(handOver(platform_, files_.duplicateHandle(required<std::int64_t>(args, "handle"))));
}

void ShellServices::sendNotification(const json& args, Respond respond) {
  auto title = required<std::string>(args, "title");
  auto body = field<std::string>(args, "body", "");
  auto error = platform_.sendNotification(title, body);
  respond(error ? Reply::fail(*error) : Reply::ok());
}

void ShellServices::openUrl(const json& args, Respond respond) {
  auto url = required<std::string>(args, "url");
  // Must stay ahead of openInBrowser, which counts on a tested address.
  if (!isOpenableUrl(url)) return respond(Reply::fail(urlRefusedMessage(url)));
  auto error = platform_.openInBrowser(url);
  respond(error ? Reply::fail(*error) : Reply::ok());
}

// Only the three loopback model servers; the reply's status and body go back as they came.
void ShellServices::modelRequest(const json& args, Respond respond) {
  // Malformed arguments throw and are answered by checked; a refused address comes back as a
  // failure, so its text keeps the prefix the page looks for.
  auto request = modelRequestFrom(args);
  if (!request.ok()) return respond(Reply::fail(request.failure().message));
  platform_.sendModelRequest(request.value(), [respond](const Result<ModelReply>& reply) {
    respond(reply.ok() ? Reply::ok(modelReplyValue(reply.value()))
                       : Reply::fail(reply.failure().message));
  });
}

// {"open": [paths] | null} or {"save": path | null} or {"message": label}: the next dialog of
// that kind answers with it instead of being shown.
void ShellServices::presetDialog(const json& args, Respond respond) {
  // One key only, since the chain below would queue the first match and drop the others without a
  // word.
  if (!args.is_object() || args.size() != 1) {
    throw std::invalid_argument("give exactly one of open, save, message");
  }
  if (args.contains("open")) {
    // Null becomes an empty list here and an empty optional for `save`, both a queued cancel;
    // `message` has no cancel and refuses null.
    presets_->open.push_back(field<std::vector<std::string>>(args, "open", {}));
  } else if (args.contains("save")) {
    presets_->save.push_back(optionalText(args, "save"));
  } else if (args.contains("message")) {
    presets_->message.push_back(required<std::string>(args, "message"));
  } else {
    throw std::invalid_argument("give exactly one of open, save, message");
  }
  respond(Reply::ok());
}

// {"path": absolute path}: the next print writes a PDF there instead of showing the dialog.
void ShellServices::presetPrint(const json& args, Respond respond) {
  auto path = required<std::string>(args, "path");
  if (path.empty() || path.front() != '/') throw std::invalid_argument("`path` must be absolute");
  presets_->print.push_back(std::move(path));
  respond(Reply::ok());
}

}  // namespace nirva
