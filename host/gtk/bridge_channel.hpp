#pragma once
// The page's side of the bridge: the document-start script and the message handlers that turn
// each call into a routed command and always answer it.

#include <webkit2/webkit2.h>

#include <array>
#include <functional>

#include "command_router.hpp"
#include "gobject_ref.hpp"

namespace nirva::gtk {

// The first frame of the first screen, the first frame after its web fonts are ready, and the
// moment its handlers are attached (input made before then is held and replayed).
enum class PaintStage { first, fonts, interactive };

class BridgeChannel {
 public:
  using PaintedHandler = std::function<void(PaintStage stage, double pageMs)>;
  BridgeChannel(const CommandRouter& router, PaintedHandler onPainted);
  ~BridgeChannel();
  BridgeChannel(const BridgeChannel&) = delete;
  BridgeChannel& operator=(const BridgeChannel&) = delete;

  WebKitUserContentManager* contentManager() const { return manager_.get(); }

 private:
  static gboolean onInvoke(WebKitUserContentManager*, JSCValue* message,
                           WebKitScriptMessageReply* reply, gpointer self);
  static void onPainted(WebKitUserContentManager*, WebKitJavascriptResult*, gpointer self);

  const CommandRouter& router_;
  PaintedHandler painted_;
  std::array<bool, 3> stagesSeen_{};
  GObjectRef<WebKitUserContentManager> manager_;
  gulong invokeHandlerId_ = 0;
  gulong paintedHandlerId_ = 0;
};

}  // namespace nirva::gtk
