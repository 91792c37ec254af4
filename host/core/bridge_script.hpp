#pragma once
// The script injected at document start in the top frame: the page's `__NIRVA_BRIDGE__`
// object and the hand-off of qualifying link clicks to the URL opener. Any backend whose web
// view offers `window.webkit.messageHandlers` with replies can inject it unchanged.

#include <string_view>

namespace nirva {

// Message handler names the script posts to.
inline constexpr const char* kInvokeHandlerName = "nirva";          // with reply
inline constexpr const char* kPaintedHandlerName = "nirvaPainted";  // no reply

std::string_view bridgeScript();

}  // namespace nirva
