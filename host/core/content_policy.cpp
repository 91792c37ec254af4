#include "content_policy.hpp"

#include <string_view>
#include <utility>
#include <vector>

#include "build_settings.hpp"

namespace nirva {
namespace {

using Directive = std::pair<std::string_view, std::vector<std::string_view>>;

// The bridge's JSON channel is a script message handler (no network request), and its file
// requests go to /__bridge/ on the page's own origin, so 'self' covers all of it: no IPC
// scheme or origin of its own needs listing.
std::string buildPolicy() {
  namespace bs = build_settings;
  const std::vector<Directive> directives{
      {"default-src", {"'self'"}},
      {"img-src", {"'self'", "data:", "blob:"}},
      {"style-src", {"'self'", "'unsafe-inline'"}},
      {"font-src", {"'self'", "data:"}},
      {"script-src", {"'self'", "'wasm-unsafe-eval'"}},
      {"worker-src", {"'self'", "blob:"}},
      {"connect-src",
       {"'self'", "data:", "blob:", bs::kAssistantServiceOrigin, bs::kWebEditionOrigin,
        bs::kOpenMeteoForecastOrigin, bs::kOpenMeteoGeocodingOrigin, "http://127.0.0.1:11434",
        "http://127.0.0.1:8080", "http://127.0.0.1:1234"}},
  };
  std::string policy;
  for (const auto& [name, sources] : directives) {
    if (!policy.empty()) policy += "; ";
    policy += name;
    for (auto source : sources) {
      policy += ' ';
      policy += source;
    }
  }
  return policy;
}

}  // namespace

const std::string& contentSecurityPolicy() {
  static const std::string policy = buildPolicy();
  return policy;
}

}  // namespace nirva
