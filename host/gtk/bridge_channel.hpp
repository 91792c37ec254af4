#pragma once
// The page's side of the bridge: the document-start script and the message handlers that turn
// each call into a routed command and always answer it.

#include <webkit2/webkit2.h>

#include <functional>

#include "command_router.hpp"
#include "gobject_ref.hpp"

namespace nirva::gtk {

class BridgeChannel {
 public:
  BridgeChannel(const CommandRouter& router, std::function<void(double pageMs)> onPainted);
  ~BridgeChannel();
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;

  WebKitUserContentManager* contentManager() const { return manager_.get(); }

 private:
  static gboolean onInvoke(WebKitUserContentManager*, JSCValue* message,
                           WebKitScriptMessageReply* reply, gpointer self);
  static void onPainted(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);

  const CommandRouter& router_;
  std::function<void(double)> painted_;
  GObjectRef<WebKitUserContentManager> manager_;
  gulong invokeHandlerId_ = 0;
  gulong paintedHandlerId_ = 0;
};

}  // namespace nirva::gtk
