/*
 * Connects the page's script messages to native code over two WebKit handlers. Invoke messages are
 * parsed into a command and arguments, sent to the router, and answered through a PendingReply
 * that the router's callback keeps alive. Painted messages expect no answer; they are reduced to a
 * stage and a time and passed to a callback. Both signal handlers receive the channel as a raw
 * pointer, so the object must stay at one address while they are connected.
 */
#include "bridge_channel.hpp"

#include <memory>
#include <string>
#include <string_view>

#include "bridge_script.hpp"

namespace nirva::gtk {
namespace {

// Keeps the reply and its script context alive until the command answers, which may be after
// a dialog closes.
class PendingReply {
 public:
  PendingReply(JSCContext* context, WebKitScriptMessageReply* reply)
      : context(GObjectRef<JSCContext>::share(context)),
        reply(webkit_script_message_reply_ref(reply)) {}
  ~PendingReply() { webkit_script_message_reply_unref(reply); }
  // Each object owns one reference to the reply, so a copy would release it twice.
  PendingReply(const PendingReply&) = delete;
  PendingReply& operator=(const PendingReply&) = delete;

  void answer(const Reply& r) const {
    if (r.failed()) {
      const std::string error = errorTextForPage(*r.error);
      webkit_script_message_reply_return_error_message(reply, error.c_str());
      return;
    }
    // The dump is compact and leaves non-ASCII text unescaped. With the replace handler, invalid
    // UTF-8 in a result becomes U+FFFD instead of making dump throw.
    GObjectRef<JSCValue> value(jsc_value_new_from_json(
        context.get(),
        r.value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str()));
    webkit_script_message_reply_return_value(reply, value.get());
  }

 private:
  GObjectRef<JSCContext> context;
  WebKitScriptMessageReply* reply;
};

struct Call {
  std::string command;
  nlohmann::json args;
};

// The page's message is {command: text, args: object}; anything else is refused unrouted.
std::optional<Call> callFrom(JSCValue* message) {
  // WebKit allocates this text for the caller, and it is null when the value has no JSON form, as
  // with undefined.
  std::unique_ptr<char, GFreeDeleter> json(jsc_value_to_json(message, 0));
  if (!json) return std::nullopt;
  // With exceptions off, a parse error gives a discarded value, which fails the is_object test
  // below.
  auto parsed = nlohmann::json::parse(json.get(), nullptr, false);
  if (!parsed.is_object() || !parsed.contains("command") || !parsed["command"].is_string()) {
    return std::nullopt;
  }
  // A missing args and an explicit null both end up as {}, so commands without arguments need not
  // send any.
  nlohmann::json args = parsed.value("args", nlohmann::json::object());
  if (args.is_null()) args = nlohmann::json::object();
  return Call{parsed["command"].get<std::string>(), std::move(args)};
}

}  // namespace

BridgeChannel::BridgeChannel(const CommandRouter& router, PaintedHandler onPainted)
    : router_(router), painted_(std::move(onPainted)), manager_(webkit_user_content_manager_new()) {
  std::string source(bridgeScript());
  // Injecting at document start puts the bridge in place before the page's own scripts run. Frames
  // inside the page do not get this script.
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager_.get(), script);
  // The manager holds its own reference once the script is added, so ours can go.
  webkit_user_script_unref(script);

  std::string invokeSignal =
      std::string("script-message-with-reply-received::") + kInvokeHandlerName;
  // The signal detail after "::" limits this callback to one handler name. Connecting before
  // registering ensures that no message arrives without a listener.
  invokeHandlerId_ = g_signal_connect(manager_.get(), invokeSignal.c_str(),
                                      G_CALLBACK(&BridgeChannel::onInvoke), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      manager_.get(), kInvokeHandlerName, nullptr);

  std::string paintedSignal = std::string("script-message-received::") + kPaintedHandlerName;
  paintedHandlerId_ = g_signal_connect(manager_.get(), paintedSignal.c_str(),
                                       G_CALLBACK(&BridgeChannel::onPainted), this);
  webkit_user_content_manager_register_script_message_handler(manager_.get(), kPaintedHandlerName);
}

BridgeChannel::~BridgeChannel() {
  webkit_user_content_manager_unregister_script_message_handler(manager_.get(),
                                                                kPaintedHandlerName);
  webkit_user_content_manager_unregister_script_message_handler(manager_.get(), kInvokeHandlerName);
  // Other owners may keep the manager alive after this object, and a handler left connected would
  // then be called with a dangling pointer.
  g_signal_handler_disconnect(manager_.get(), paintedHandlerId_);
  g_signal_handler_disconnect(manager_.get(), invokeHandlerId_);
}

gboolean BridgeChannel::onInvoke(WebKitUserContentManager*, JSCValue* message,
                                 WebKitScriptMessageReply* reply, gpointer self) {
  // The shared pointer lets copies of the callback share one reply, which is released when the
  // last of them is gone.
  auto pending = std::make_shared<PendingReply>(jsc_value_get_context(message), reply);
  auto call = callFrom(message);
  if (!call) {
    pending->answer(Reply::fail("invalid bridge message: expected {command, args}"));
    return TRUE;
  }
  // The callback captures only the pending reply, not the channel, so a late answer does not
  // depend on this object.
  static_cast<BridgeChannel*>(self)->router_.dispatch(
      call->command, call->args, [pending](const Reply& r) { pending->answer(r); });
  return TRUE;
}

void BridgeChannel::onPainted(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer self) {
  auto* channel = static_cast<BridgeChannel*>(self);
  // This value is borrowed from the result and must not be released here, unlike the two
  // properties fetched below, which are owned.
  JSCValue* message = webkit_javascript_result_get_js_value(result);
  if (!channel->painted_ || !jsc_value_is_object(message)) return;
  GObjectRef<JSCValue> stageValue(jsc_value_object_get_property(message, "stage"));
  GObjectRef<JSCValue> msValue(jsc_value_object_get_property(message, "ms"));
  std::unique_ptr<char, GFreeDeleter> stageText(stageValue && jsc_value_is_string(stageValue.get())
                                                    ? jsc_value_to_string(stageValue.get())
                                                    : nullptr);
  // The view points into stageText, which therefore has to live until the comparisons are done.
  const std::string_view name = stageText ? std::string_view(stageText.get()) : "";
  // A missing, non-text or unknown stage counts as first, so such a message also uses up the
  // single report of that stage.
  const PaintStage stage = name == "fonts"         ? PaintStage::fonts
                           : name == "interactive" ? PaintStage::interactive
                                                   : PaintStage::first;
  // Each stage is reported once per window; later calls (a reload, a second screen) say nothing.
  bool& seen = channel->stagesSeen_.at(static_cast<std::size_t>(stage));
  if (seen) return;
  // Marked before the callback runs, so a repeat arriving during it is already ignored.
  seen = true;
  // A time of -1 tells the callback that the page sent no number.
  double ms =
      msValue && jsc_value_is_number(msValue.get()) ? jsc_value_to_double(msValue.get()) : -1;
  channel->painted_(stage, ms);
}

}  // namespace nirva::gtk
